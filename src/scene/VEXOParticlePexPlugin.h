// VEXOParticlePexPlugin: a particle plug-in configured from a .pex file, the
// XML emitter description of particle design tools. Its hooks reproduce the
// file's two emitter kinds: gravity mode (particles fly from the emission
// point with a speed, gravity, radial and tangential accelerations) and
// radial mode (particles circle the emission point on a changing radius).
// Colour, size and rotation run linearly over each particle's life, each
// with a variance drawn once per particle into a register of its own. The
// emitter-level settings (rate, life span, budget, blend, texture, area)
// are only read back by scripts, which set up the system with them.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/STLString.h"
#include "scene/VEXOParticlePlugin.h"

class TiXmlElement;

class VEXOParticlePexPlugin : public VEXOParticlePlugin {
	VEXO_LUA_CLASS
public:

	// No register: the plain setting is used.
	static const int NO_REGISTER = -1;

	//----------------------------------------------------------------//
					VEXOParticlePexPlugin	();
					~VEXOParticlePexPlugin	() override;

	// A new plug-in read from a particle file's text, or null (with a log)
	// when the text is no XML document or has no root element; fileName
	// names the file in messages and gives the texture's folder.
	static VEXOParticlePexPlugin* LoadText	( lua_State* L, const char* fileName, const STLString& text );
	// Reads the document's settings and assigns the registers; fileName
	// gives the texture's folder and names the file in messages.
	void			Parse				( lua_State* L, const char* fileName, const TiXmlElement* root );
	void			OnInit				( float* particle, float* registers ) override;
	bool			OnRender			( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term ) override;

private:

	// A setting with its variance and the register holding the drawn value.
	struct Varied {
		float		mValue = 0.0f;
		float		mVariance = 0.0f;
		int			mRegister = NO_REGISTER;
	};

	// Draws the particle's value into its register, when it has one.
	static void		DrawValue			( const Varied& setting, float* registers, bool nonNegative );
	// The particle's value: its register's, else the plain setting.
	static float	ReadValue			( const Varied& setting, const float* registers );
	// Takes the next register for a variance that is not 0.
	void			TakeRegister		( Varied& setting );

	int32_t			mMaxParticles = 0;
	int32_t			mEmitterType = 0;
	Varied			mLifespan;
	Varied			mAngle;
	Varied			mStartColor [ 4 ];
	Varied			mFinishColor [ 4 ];
	Varied			mStartSize;
	Varied			mFinishSize;
	float			mGravity [ 2 ] = {};
	Varied			mMaxRadius;
	float			mMinRadius = 0.0f;
	Varied			mRadialAcceleration;
	Varied			mTangentialAcceleration;
	Varied			mRotationStart;
	Varied			mRotationEnd;
	Varied			mSpeed;
	Varied			mRotatePerSecond;		// its variance never takes a register
	float			mSourcePositionVariance [ 2 ] = {};
	float			mDuration = 0.0f;
	int32_t			mBlendFuncSource = 0;
	int32_t			mBlendFuncDestination = 0;
	STLString		mTextureName;

	float			mLifespanMin = 0.0f;
	float			mLifespanMax = 0.0f;
	float			mFrequency = 0.0f;
	uint32_t		mEmission = 0;

	int				mEmissionPointRegister = NO_REGISTER;	// x, then y
	int				mModeRegister = NO_REGISTER;			// velocity x, y, or rotation speed and angle
};
