// VEXOMath: a fast, high-quality random source for scripts (SFMT-19937),
// apart from Lua's math.random. Seeded with the time at creation.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaSingletonClass.h"

struct TQSfmtState;

class VEXOMath : public virtual VEXOLuaObject {
public:

	//----------------------------------------------------------------//
					VEXOMath			();
					~VEXOMath			() override;

	// Uniform in [ a, b ] (or [ b, a ]): both ends can come up.
	double			Random				( double a, double b );
	void			Seed				( uint32_t seed );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaSingletonClass < VEXOMath > >(); }
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOMath"; }

private:
	TQSfmtState*	mSFMT;

	static int		_randSFMT			( lua_State* L );
	static int		_seedSFMT			( lua_State* L );
};
