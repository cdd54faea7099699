// Small Lua-visible classes for the object, class and event source tests: a
// creatable object with one number, an instance event source and a
// singleton global event source.
#pragma once

#include "VEXOLuaFixture.h"

#include "core/VEXOGlobalEventSource.h"
#include "core/VEXOInstanceEventSource.h"
#include "core/VEXOLuaBinding.h"

//================================================================//
// TestThing
//================================================================//
class TestThing : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	static inline int sDeaths = 0;
	double		mValue = 0;

	TestThing ();
	~TestThing () override;
};

//================================================================//
// TestEmitter
//================================================================//
class TestEmitter : public virtual VEXOInstanceEventSource {
	VEXO_LUA_CLASS
public:
	TestEmitter ();

	// Calls the listener of the event with ( self, value ); the status of the call.
	int Fire ( uint32_t eventID, double value );
};

//================================================================//
// TestGlobal
//================================================================//
class TestGlobal : public virtual VEXOGlobalEventSource {
	VEXO_LUA_CLASS
public:
	TestGlobal ();

	// Calls the listener of the event with ( value ); the status of the call.
	int Fire ( uint32_t eventID, double value );
};

// The tests' own start-up of these classes, as a layer starts its own.
void StartTestClasses ();

//================================================================//
// VEXOLuaClassFixture
//================================================================//
class VEXOLuaClassFixture : public VEXOLuaFixture {
protected:
	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		StartTestClasses ();
		// The class was built from a prototype, which has died by now.
		TestThing::sDeaths = 0;
	}

	void Collect () {
		GetGlobal < VEXOLuaRuntime >()->ForceGarbageCollection ();
	}

	// The engine object behind a Lua global.
	template < typename TYPE >
	TYPE* GetObject ( const char* global ) {
		VEXOScopedLuaState state ( L );
		lua_getglobal ( L, global );
		return state.GetLuaObject < TYPE >( -1, false );
	}
};
