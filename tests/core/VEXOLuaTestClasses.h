// Small Lua-visible classes for the object, class and event source tests: a
// creatable object with one number, an instance event source and a
// singleton global event source.
#pragma once

#include "VEXOLuaFixture.h"

#include "core/VEXOGlobalEventSource.h"
#include "core/VEXOInstanceEventSource.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"

//================================================================//
// TestThing
//================================================================//
class TestThing : public virtual VEXOLuaObject {
public:
	static inline int sDeaths = 0;
	double		mValue = 0;

	TestThing () {
		this->SetType < TestThing, VEXOLuaObject >( this );
	}

	~TestThing () override {
		sDeaths++;
	}

	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < TestThing > >(); }
	const char* TypeName () const override { return "TestThing"; }

	void RegisterLuaClass ( VEXOLuaState& state ) override {
		state.SetField ( -1, "ANSWER", 42 );
	}

	void RegisterLuaFuncs ( VEXOLuaState& state ) override {
		luaL_Reg regTable [] = {
			{ "getValue",	_getValue },
			{ "setValue",	_setValue },
			{ nullptr, nullptr }
		};
		luaL_register ( state, nullptr, regTable );
	}

	// thing:getValue ()
	static int _getValue ( lua_State* L ) {
		VEXO_LUA_SETUP ( TestThing, "U" )
		state.Push ( self->mValue );
		return 1;
	}

	// thing:setValue ( value )
	static int _setValue ( lua_State* L ) {
		VEXO_LUA_SETUP ( TestThing, "UN" )
		self->mValue = state.GetValue < double >( 2, 0.0 );
		return 0;
	}
};

//================================================================//
// TestEmitter
//================================================================//
class TestEmitter : public virtual VEXOInstanceEventSource {
public:
	TestEmitter () {
		this->SetType < TestEmitter, VEXOInstanceEventSource >( this );
	}

	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < TestEmitter > >(); }
	const char* TypeName () const override { return "TestEmitter"; }

	// Calls the listener of the event with ( self, value ); the status of the call.
	int Fire ( uint32_t eventID, double value ) {
		VEXOScopedLuaState state = GetGlobal < VEXOLuaRuntime >()->State ();
		if ( !this->PushListenerAndSelf ( eventID, state )) return -1;
		state.Push ( value );
		return state.DebugCall ( 2, 0 );
	}
};

//================================================================//
// TestGlobal
//================================================================//
class TestGlobal : public virtual VEXOGlobalEventSource {
public:
	TestGlobal () {
		this->SetType < TestGlobal, VEXOGlobalEventSource >( this );
	}

	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaSingletonClass < TestGlobal > >(); }
	const char* TypeName () const override { return "TestGlobal"; }

	void RegisterLuaClass ( VEXOLuaState& state ) override {
		state.SetField ( -1, "EVENT_TICK", 1 );
		luaL_Reg regTable [] = {
			{ "echo",			_echo },
			{ "getListener",	VEXOGlobalEventSource::GetListenerRow < TestGlobal >().mFunction },
			{ "setListener",	VEXOGlobalEventSource::SetListenerRow < TestGlobal >().mFunction },
			{ nullptr, nullptr }
		};
		luaL_register ( state, nullptr, regTable );
	}

	// Calls the listener of the event with ( value ); the status of the call.
	int Fire ( uint32_t eventID, double value ) {
		VEXOScopedLuaState state = GetGlobal < VEXOLuaRuntime >()->State ();
		if ( !this->PushListener ( eventID, state )) return -1;
		state.Push ( value );
		return state.DebugCall ( 1, 0 );
	}

	// TestGlobal.echo ( ... ): the arguments it was given.
	static int _echo ( lua_State* L ) {
		return lua_gettop ( L );
	}
};

//================================================================//
// VEXOLuaClassFixture
//================================================================//
class VEXOLuaClassFixture : public VEXOLuaFixture {
protected:
	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VEXOScopedLuaState state = GetGlobal < VEXOLuaRuntime >()->State ();
		AffirmGlobal < VEXOLuaFactoryClass < TestThing > >()->RegisterLuaClass ( state );
		AffirmGlobal < VEXOLuaFactoryClass < TestEmitter > >()->RegisterLuaClass ( state );
		AffirmGlobal < VEXOLuaSingletonClass < TestGlobal > >()->RegisterLuaClass ( state );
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
