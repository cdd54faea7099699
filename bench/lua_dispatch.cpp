// The cost of one cheap engine method called from Lua (signature check, self
// fetch, one number result) against a bare lua_CFunction doing the same in
// the same VM, with argument type checks on and off. Each iteration runs a
// Lua loop of CALLS_PER_LOOP calls; "per_call" is the time of one call.
// ColonRatio times thing:getValue () against the bare colon form (a userdata
// whose one metatable's __index is a table of bare C functions) in one run
// and prints the ratio; ObjectCreation makes and drops OBJECTS objects and
// prints the time and the Lua bytes of each.
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

const int CALLS_PER_LOOP = 1000;
const int OBJECTS = 100000;

//================================================================//
// BenchThing
//================================================================//
class BenchThing : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	double mValue = 1.5;

	BenchThing ();
};

// thing:getValue ()
VEXO_LUA_FACTORY ( BenchThing, VEXOLuaObject ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Get < &BenchThing::mValue >( "getValue" ),
	};
};

BenchThing::BenchThing () {
	LuaBinding::SetType ( this );
}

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
// The bare colon form: one metatable whose __index holds the C function.
void PushBareColonThing ( lua_State* L, BenchThing* thing ) {
	*static_cast < BenchThing** >( lua_newuserdata ( L, sizeof ( BenchThing* ))) = thing;
	lua_newtable ( L );
	lua_newtable ( L );
	lua_pushcfunction ( L, _bareGetValue );
	lua_setfield ( L, -2, "getValue" );
	lua_setfield ( L, -2, "__index" );
	lua_setmetatable ( L, -2 );
}

//----------------------------------------------------------------//
// Pushes a function that runs the call CALLS_PER_LOOP times; false on a
// script error, which is left on the stack.
bool PushCallLoop ( lua_State* L, const char* call ) {
	char code [ 512 ];
	snprintf ( code, sizeof ( code ),
		"local thing = BenchThing.new ()\n"
		"local getValue = thing.getValue\n"
		"local bare, bareThing, bareColonThing = bareGetValue, bareThing, bareColonThing\n"
		"return function ()\n"
		"	local sum = 0\n"
		"	for i = 1, %d do sum = sum + %s end\n"
		"	return sum\n"
		"end\n", CALLS_PER_LOOP, call );
	return luaL_dostring ( L, code ) == 0;
}

//----------------------------------------------------------------//
// Seconds the function at idx takes for one call.
double TimeCall ( lua_State* L, int idx ) {
	auto start = std::chrono::steady_clock::now ();
	lua_pushvalue ( L, idx );
	lua_call ( L, 0, 1 );
	benchmark::DoNotOptimize ( lua_tonumber ( L, -1 ));
	lua_pop ( L, 1 );
	return std::chrono::duration < double >( std::chrono::steady_clock::now () - start ).count ();
}

//----------------------------------------------------------------//
void RunLoop ( benchmark::State& benchState, const char* call, bool typeCheck ) {

	int context = VXHContextCreate ();
	lua_State* L = VXHContextGetLuaState ();
	{
		VEXOScopedLuaState state ( L );
		BenchThing::AffirmLuaClass ()->RegisterLuaClass ( state );
	}
	lua_register ( L, "bareGetValue", _bareGetValue );
	BenchThing bareThing;
	*static_cast < BenchThing** >( lua_newuserdata ( L, sizeof ( BenchThing* ))) = &bareThing;
	lua_setglobal ( L, "bareThing" );
	PushBareColonThing ( L, &bareThing );
	lua_setglobal ( L, "bareColonThing" );
	GetGlobal < VEXOLuaRuntime >()->SetTypeChecking ( typeCheck );

	if ( !PushCallLoop ( L, call )) {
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
void ColonRatio ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	lua_State* L = VXHContextGetLuaState ();
	{
		VEXOScopedLuaState state ( L );
		BenchThing::AffirmLuaClass ()->RegisterLuaClass ( state );
	}
	BenchThing bareThing;
	lua_register ( L, "bareGetValue", _bareGetValue );
	PushBareColonThing ( L, &bareThing );
	lua_setglobal ( L, "bareColonThing" );

	if ( !PushCallLoop ( L, "thing:getValue ()" ) || !PushCallLoop ( L, "bareColonThing:getValue ()" )) {
		benchState.SkipWithError ( lua_tostring ( L, -1 ));
		VXHContextDelete ( context );
		return;
	}
	// Alternating, so both forms see the same machine load.
	double engine = 0.0, bare = 0.0;
	for ( auto _ : benchState ) {
		engine += TimeCall ( L, 1 );
		bare += TimeCall ( L, 2 );
	}
	benchState.counters [ "colon_ratio" ] = bare > 0.0 ? engine / bare : 0.0;
	lua_settop ( L, 0 );
	VXHContextDelete ( context );
}

//----------------------------------------------------------------//
void ObjectCreation ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	lua_State* L = VXHContextGetLuaState ();
	{
		VEXOScopedLuaState state ( L );
		BenchThing::AffirmLuaClass ()->RegisterLuaClass ( state );
	}
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();

	// The slots are made before the count, so only the objects are measured.
	char code [ 256 ];
	snprintf ( code, sizeof ( code ),
		"local new, count = BenchThing.new, %d\n"
		"return function ( keep )\n"
		"	for i = 1, count do keep [ i ] = new () end\n"
		"end\n", OBJECTS );
	if ( luaL_dostring ( L, code ) != 0 ) {
		benchState.SkipWithError ( lua_tostring ( L, -1 ));
		VXHContextDelete ( context );
		return;
	}

	double bytes = 0.0;
	for ( auto _ : benchState ) {
		benchState.PauseTiming ();
		lua_createtable ( L, OBJECTS, 0 );
		for ( int i = 1; i <= OBJECTS; ++i ) {
			lua_pushboolean ( L, 0 );
			lua_rawseti ( L, -2, i );
		}
		runtime->ForceGarbageCollection ();
		double before = runtime->GetMemoryUsage ();
		benchState.ResumeTiming ();

		lua_pushvalue ( L, 1 );
		lua_pushvalue ( L, -2 );
		lua_call ( L, 1, 0 );

		benchState.PauseTiming ();
		bytes = ( runtime->GetMemoryUsage () - before ) / OBJECTS;
		lua_pop ( L, 1 );
		runtime->ForceGarbageCollection ();
		benchState.ResumeTiming ();
	}
	benchState.counters [ "per_object" ] = benchmark::Counter (
		OBJECTS,
		benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert
	);
	benchState.counters [ "lua_bytes_per_object" ] = bytes;
	lua_settop ( L, 0 );
	VXHContextDelete ( context );
}

//----------------------------------------------------------------//
void LoopOnly ( benchmark::State& state )				{ RunLoop ( state, "1", true ); }
void BareCFunction ( benchmark::State& state )			{ RunLoop ( state, "bare ( bareThing )", true ); }
void EngineMethodChecked ( benchmark::State& state )	{ RunLoop ( state, "getValue ( thing )", true ); }
void EngineMethodUnchecked ( benchmark::State& state )	{ RunLoop ( state, "getValue ( thing )", false ); }
void EngineMethodColon ( benchmark::State& state )		{ RunLoop ( state, "thing:getValue ()", true ); }
void BareColon ( benchmark::State& state )				{ RunLoop ( state, "bareColonThing:getValue ()", true ); }

} // namespace

BENCHMARK ( LoopOnly );
BENCHMARK ( BareCFunction );
BENCHMARK ( EngineMethodChecked );
BENCHMARK ( EngineMethodUnchecked );
BENCHMARK ( EngineMethodColon );
BENCHMARK ( BareColon );
BENCHMARK ( ColonRatio );
BENCHMARK ( ObjectCreation )->Iterations ( 5 );
