// The cost of one cheap engine method called from Lua (signature check, self
// fetch, one number result) against a bare lua_CFunction doing the same in
// the same VM, with argument type checks on and off. Each iteration runs a
// Lua loop of CALLS_PER_LOOP calls; "per_call" is the time of one call.
// The ratio cases time an engine form against its bare form alternately in
// one run, so both see the same machine load, and print the ratio of their
// fastest loops: the
// method checked and unchecked against the bare C function, and
// thing:getValue () against the bare colon form (a userdata whose one
// metatable's __index is a table of bare C functions). ObjectCreation makes
// and drops OBJECTS objects and prints the time and the Lua bytes of each.
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( BenchThing ),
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

//================================================================//
// BenchContext
//================================================================//
// A context with BenchThing registered and the bare forms as globals:
// bareGetValue, bareThing (a userdata holding the object's pointer) and
// bareColonThing.
struct BenchContext {

	int				mContext;
	lua_State*		L;
	BenchThing		mBareThing;

	BenchContext () :
		mContext ( VXHContextCreate ()),
		L ( VXHContextGetLuaState ()) {

		{
			VEXOLuaStartup startup;
			startup.Add ( CLASSES );
		}
		lua_register ( L, "bareGetValue", _bareGetValue );
		*static_cast < BenchThing** >( lua_newuserdata ( L, sizeof ( BenchThing* ))) = &this->mBareThing;
		lua_setglobal ( L, "bareThing" );
		PushBareColonThing ( L, &this->mBareThing );
		lua_setglobal ( L, "bareColonThing" );
	}

	~BenchContext () {
		lua_settop ( L, 0 );
		VXHContextDelete ( this->mContext );
	}

	//----------------------------------------------------------------//
	// Pushes a function that runs the call CALLS_PER_LOOP times; false on
	// a script error, reported to benchState.
	bool PushCallLoop ( benchmark::State& benchState, const char* call ) {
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
		if ( luaL_dostring ( L, code ) == 0 ) return true;
		benchState.SkipWithError ( lua_tostring ( L, -1 ));
		return false;
	}

	//----------------------------------------------------------------//
	// Seconds the function at idx takes for one call.
	double TimeCall ( int idx ) {
		auto start = std::chrono::steady_clock::now ();
		lua_pushvalue ( L, idx );
		lua_call ( L, 0, 1 );
		benchmark::DoNotOptimize ( lua_tonumber ( L, -1 ));
		lua_pop ( L, 1 );
		return std::chrono::duration < double >( std::chrono::steady_clock::now () - start ).count ();
	}
};

//----------------------------------------------------------------//
void RunLoop ( benchmark::State& benchState, const char* call, bool typeCheck ) {

	BenchContext context;
	GetGlobal < VEXOLuaRuntime >()->SetTypeChecking ( typeCheck );
	if ( !context.PushCallLoop ( benchState, call )) return;

	lua_State* L = context.L;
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
}

//----------------------------------------------------------------//
// The engine form's time over the bare form's, printed as counter. A loop
// that another process interrupted only takes longer, so on a shared
// machine each form's fastest loop is the one that shows its own cost.
void Ratio ( benchmark::State& benchState, const char* engineCall, const char* bareCall, bool typeCheck, const char* counter ) {

	BenchContext context;
	GetGlobal < VEXOLuaRuntime >()->SetTypeChecking ( typeCheck );
	if ( !context.PushCallLoop ( benchState, engineCall ) || !context.PushCallLoop ( benchState, bareCall )) return;

	double engine = HUGE_VAL, bare = HUGE_VAL;
	for ( auto _ : benchState ) {
		engine = std::min ( engine, context.TimeCall ( 1 ));
		bare = std::min ( bare, context.TimeCall ( 2 ));
	}
	benchState.counters [ counter ] = bare > 0.0 && bare < HUGE_VAL ? engine / bare : 0.0;
}

//----------------------------------------------------------------//
void ObjectCreation ( benchmark::State& benchState ) {

	BenchContext context;
	lua_State* L = context.L;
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
}

//----------------------------------------------------------------//
void LoopOnly ( benchmark::State& state )				{ RunLoop ( state, "1", true ); }
void BareCFunction ( benchmark::State& state )			{ RunLoop ( state, "bare ( bareThing )", true ); }
void EngineMethodChecked ( benchmark::State& state )	{ RunLoop ( state, "getValue ( thing )", true ); }
void EngineMethodUnchecked ( benchmark::State& state )	{ RunLoop ( state, "getValue ( thing )", false ); }
void EngineMethodColon ( benchmark::State& state )		{ RunLoop ( state, "thing:getValue ()", true ); }
void BareColon ( benchmark::State& state )				{ RunLoop ( state, "bareColonThing:getValue ()", true ); }
void CheckedRatio ( benchmark::State& state )			{ Ratio ( state, "getValue ( thing )", "bare ( bareThing )", true, "checked_ratio" ); }
void UncheckedRatio ( benchmark::State& state )			{ Ratio ( state, "getValue ( thing )", "bare ( bareThing )", false, "unchecked_ratio" ); }
void ColonRatio ( benchmark::State& state )				{ Ratio ( state, "thing:getValue ()", "bareColonThing:getValue ()", true, "colon_ratio" ); }

} // namespace

BENCHMARK ( LoopOnly );
BENCHMARK ( BareCFunction );
BENCHMARK ( EngineMethodChecked );
BENCHMARK ( EngineMethodUnchecked );
BENCHMARK ( EngineMethodColon );
BENCHMARK ( BareColon );
BENCHMARK ( CheckedRatio );
BENCHMARK ( UncheckedRatio );
BENCHMARK ( ColonRatio );
BENCHMARK ( ObjectCreation )->Iterations ( 5 );
