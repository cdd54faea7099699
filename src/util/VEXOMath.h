// VEXOMath: a fast, high-quality random source for scripts (SFMT-19937),
// apart from Lua's math.random. Seeded with the time at creation.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaBinding.h"

struct TQSfmtState;

class VEXOMath : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOMath			();
					~VEXOMath			() override;

	// Uniform in [ a, b ] (or [ b, a ]): both ends can come up.
	double			Random				( double a, double b );
	void			Seed				( uint32_t seed );

private:
	TQSfmtState*	mSFMT;
};
