// VXHParticleSprite: one sprite of a particle system's step, as particle
// scripts, plug-ins and host render functions fill it and the system draws
// it. Hosts see the same record through their render functions, so the
// field order is part of the host interface.
#pragma once

#include <cstdint>

struct VXHParticleSprite {
	float		mXLoc;		// model space of the system
	float		mYLoc;
	float		mRot;		// degrees about z
	float		mXScl;
	float		mYScl;
	float		mRed;		// pen colour, 0 to 1
	float		mGreen;
	float		mBlue;
	float		mAlpha;
	int32_t		mIdx;		// added to the system's prop index when drawn
};
