// Fuzzes particle files as the particle file plug-in reads them: the XML
// reader, the settings and their registers, and the two emitter kinds run
// over a particle whose registers are exactly as many as the plug-in asks
// for, so a register it reads or writes past them is reported. A plug-in
// read from any document emits at least one particle per batch, at a
// finite, positive period, and renders every step.
//
// Input: the file's text.
#include "FuzzCheck.h"

#include "core/VEXOLuaRegistration.h"
#include "core/VXHCore.h"
#include "scene/VEXOParticlePexPlugin.h"
#include "util/VXHUtil.h"

#include <lua.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

//----------------------------------------------------------------//
// The method's first result, called on the userdata on top of the stack.
double Get ( lua_State* L, const char* method ) {

	lua_getfield ( L, -1, method );
	lua_pushvalue ( L, -2 );
	FUZZ_CHECK ( lua_pcall ( L, 1, 1, 0 ) == 0 );
	FUZZ_CHECK ( lua_type ( L, -1 ) == LUA_TNUMBER );
	double value = lua_tonumber ( L, -1 );
	lua_pop ( L, 1 );
	return value;
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerInitialize ( int*, char*** ) {

	VXHContextCreate ();
	VXHUtilContextInit ();
	VEXOLuaState state ( VXHContextGetLuaState ());
	RegisterFactory < VEXOParticlePexPlugin >( state );
	return 0;
}

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	lua_State* L = VXHContextGetLuaState ();
	VEXOLuaState state ( L );
	int top = lua_gettop ( L );

	STLString text ( reinterpret_cast < const char* >( data ), size );
	VEXOParticlePexPlugin* plugin = VEXOParticlePexPlugin::LoadText ( L, "fuzz.pex", text );
	if ( plugin ) {
		// Lua owns the plug-in from here on.
		plugin->PushLuaUserdata ( state );

		double emission = Get ( L, "getEmission" );
		double frequency = Get ( L, "getFrequency" );
		FUZZ_CHECK ( emission >= 1.0 );
		FUZZ_CHECK ( std::isfinite ( frequency ) && ( frequency > 0.0 ));

		// The emission point and the mode's two values at least.
		uint32_t registerCount = plugin->GetSize ();
		FUZZ_CHECK ( registerCount >= 4 );

		std::unique_ptr < float [] > particle ( new float [ 4 ]{ 1.0f, 2.0f, 0.0f, 5.0f });
		std::unique_ptr < float [] > registers ( new float [ registerCount ]());
		plugin->OnInit ( particle.get (), registers.get ());
		for ( uint32_t step = 0; step < 3; ++step ) {
			VXHParticleSprite sprite;
			sprite.mIdx = 0;
			float t0 = ( float )step * 0.25f;
			FUZZ_CHECK ( plugin->OnRender ( particle.get (), registers.get (), &sprite, t0, t0 + 0.25f, 2.0f ));
			FUZZ_CHECK ( sprite.mIdx == 1 );
		}
	}
	lua_settop ( L, top );
	lua_gc ( L, LUA_GCCOLLECT, 0 );
	return 0;
}
