// The cost of one cheap engine method called from Lua (signature check, self
// fetch, one number result) against a bare lua_CFunction doing the same in
// the same VM, with argument type checks on and off. Each iteration runs a
// Lua loop of CALLS_PER_LOOP calls; "per_call" is the time of one call.
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaSetup.h"
#include "core/VXHCore.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const int CALLS_PER_LOOP = 1000;

//================================================================//
// BenchThing
//================================================================//
class BenchThing : public virtual VEXOLuaObject {
public:
	double mValue = 1.5;

	BenchThing () {
		this->SetType < BenchThing, VEXOLuaObject >( this );
	}

	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < BenchThing > >(); }
	const char* TypeName () const override { return "BenchThing"; }

	void RegisterLuaFuncs ( VEXOLuaState& state ) override {
		luaL_Reg regTable [] = {
			{ "getValue",	_getValue },
			{ nullptr, nullptr }
		};
		luaL_register ( state, nullptr, regTable );
	}

	// thing:getValue ()
	static int _getValue ( lua_State* L ) {
		VEXO_LUA_SETUP ( BenchThing, "U" )
		state.Push ( self->mValue );
		return 1;
	}
};

//----------------------------------------------------------------//
// The same work as a hand-written binding does it: a type test, the object
// pointer out of a userdata that holds it directly, the result pushed.
int _bareGetValue ( lua_State* L ) {
	if ( lua_type ( L, 1 ) != LUA_TUSERDATA ) return 0;
	BenchThing* thing = *static_cast < BenchThing** >( lua_touserdata ( L, 1 ));
	lua_pushnumber ( L, thing->mValue );
	return 1;
}

//----------------------------------------------------------------//
void RunLoop ( benchmark::State& benchState, const char* call, bool typeCheck ) {

	int context = VXHContextCreate ();
	lua_State* L = VXHContextGetLuaState ();
	{
		VEXOScopedLuaState state ( L );
		AffirmGlobal < VEXOLuaFactoryClass < BenchThing > >()->RegisterLuaClass ( state );
	}
	lua_register ( L, "bareGetValue", _bareGetValue );
	BenchThing bareThing;
	*static_cast < BenchThing** >( lua_newuserdata ( L, sizeof ( BenchThing* ))) = &bareThing;
	lua_setglobal ( L, "bareThing" );
	GetGlobal < VEXOLuaRuntime >()->SetTypeChecking ( typeCheck );

	char code [ 512 ];
	snprintf ( code, sizeof ( code ),
		"local thing = BenchThing.new ()\n"
		"local getValue = thing.getValue\n"
		"local bare, bareThing = bareGetValue, bareThing\n"
		"return function ()\n"
		"	local sum = 0\n"
		"	for i = 1, %d do sum = sum + %s end\n"
		"	return sum\n"
		"end\n", CALLS_PER_LOOP, call );
	if ( luaL_dostring ( L, code ) != 0 ) {
		benchState.SkipWithError ( lua_tostring ( L, -1 ));
		VXHContextDelete ( context );
		return;
	}

	for ( auto _ : benchState ) {
		lua_pushvalue ( L, -1 );
		lua_call ( L, 0, 1 );
		benchmark::DoNotOptimize ( lua_tonumber ( L, -1 ));
		lua_pop ( L, 1 );
	}
	benchState.counters [ "per_call" ] = benchmark::Counter (
		CALLS_PER_LOOP,
		benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert
	);
	lua_settop ( L, 0 );
	VXHContextDelete ( context );
}

//----------------------------------------------------------------//
void LoopOnly ( benchmark::State& state )				{ RunLoop ( state, "1", true ); }
void BareCFunction ( benchmark::State& state )			{ RunLoop ( state, "bare ( bareThing )", true ); }
void EngineMethodChecked ( benchmark::State& state )	{ RunLoop ( state, "getValue ( thing )", true ); }
void EngineMethodUnchecked ( benchmark::State& state )	{ RunLoop ( state, "getValue ( thing )", false ); }
void EngineMethodColon ( benchmark::State& state )		{ RunLoop ( state, "thing:getValue ()", true ); }

} // namespace

BENCHMARK ( LoopOnly );
BENCHMARK ( BareCFunction );
BENCHMARK ( EngineMethodChecked );
BENCHMARK ( EngineMethodUnchecked );
BENCHMARK ( EngineMethodColon );
