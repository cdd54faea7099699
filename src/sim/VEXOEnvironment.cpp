// VEXOEnvironment: storing values in the class table and the device queries.
#include "sim/VEXOEnvironment.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "foundation/TQGuid.h"
#include "foundation/TQMacAddress.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOEnvironment, VEXOGlobalEventSource ) {

	//----------------------------------------------------------------//
	// VEXOEnvironment.setValue ( key, value ): a missing value is nil and
	// removes the key; arguments past the second are ignored.
	static int _setValue ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOEnvironment, "S" )
		lua_settop ( L, 2 );
		// SetValue works on the top two slots, so the stack is first cut or padded to exactly the
		// key and the value.
		self->SetValue ( state );
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( CONNECTION_TYPE_NONE ),
		VEXO_CONST ( CONNECTION_TYPE_WIFI ),
		VEXO_CONST ( CONNECTION_TYPE_WWAN ),
		VEXO_CONST ( EVENT_VALUE_CHANGED ),
		VEXO_CONST ( OS_BRAND_ANDROID ),
		VEXO_CONST ( OS_BRAND_IOS ),
		VEXO_CONST ( OS_BRAND_LINUX ),
		VEXO_CONST ( OS_BRAND_OSX ),
		VEXO_CONST ( OS_BRAND_UNAVAILABLE ),
		VEXO_CONST ( OS_BRAND_WINDOWS ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &TQGenerateGUID >( "generateGUID" ),
		VEXOGlobalEventSource::GetListenerRow < VEXOEnvironment >(),
		Method < &TQGetMACAddress >( "getMACAddress" ),
		VEXOGlobalEventSource::SetListenerRow < VEXOEnvironment >(),
		Handler ( "setValue", _setValue ),
	};
};

//================================================================//
// VEXOEnvironment
//================================================================//

//----------------------------------------------------------------//
// The value is stored before the listener runs, so an error there loses nothing.
void VEXOEnvironment::SetValue ( VEXOLuaState& state ) {

	lua_State* L = state;
	// Absolute indices, because the pushes below shift the relative ones: with the key at 1 and
	// the value at 2, index -2 would mean the value as soon as the class table is on top.
	int key = state.AbsIndex ( -2 );
	int value = state.AbsIndex ( -1 );

	VEXOLuaClass* luaClass = this->GetLuaClass ();
	// If there is no class table to push, nothing is stored, but the listener is still called.
	if ( luaClass && luaClass->PushClassTable ( state )) {
		// The raw set pops the key and value it uses, so it is given copies; the originals are
		// needed again for the listener. With both copies pushed, the table is at -3.
		lua_pushvalue ( L, key );
		lua_pushvalue ( L, value );
		lua_rawset ( L, -3 );
	}
	// Takes the class table off again, leaving the value on top.
	lua_settop ( L, value );

	// The listener is pushed first, then its two arguments, the order a Lua call needs. Without a
	// listener the change goes unannounced.
	if ( this->PushListener ( EVENT_VALUE_CHANGED, state )) {
		lua_pushvalue ( L, key );
		lua_pushvalue ( L, value );
		state.DebugCall ( 2, 0 );
	}
	// Clears whatever the listener part left above the value, so the caller finds its key and
	// value on top as before.
	lua_settop ( L, value );
}

//----------------------------------------------------------------//
template < typename TYPE >
void VEXOEnvironment::SetHostValue ( const char* key, TYPE value ) {

	// With no open runtime the value is dropped, not kept for later, so host code has to set its
	// values after the runtime is opened.
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return;
	VEXOScopedLuaState state = runtime->State ();
	// The key goes below the value, as the stack form of SetValue expects. That call also runs the
	// change listener, so a host write can run script code before it returns.
	state.Push ( key );
	state.Push ( value );
	this->SetValue ( state );
}

//----------------------------------------------------------------//
void VEXOEnvironment::SetValue ( const char* key, const char* value ) {
	// The template is private and defined in this file, so host code reaches it through these
	// typed overloads.
	this->SetHostValue ( key, value );
}

//----------------------------------------------------------------//
void VEXOEnvironment::SetValue ( const char* key, int value ) {
	this->SetHostValue ( key, value );
}

//----------------------------------------------------------------//
void VEXOEnvironment::SetValue ( const char* key, bool value ) {
	this->SetHostValue ( key, value );
}

//----------------------------------------------------------------//
void VEXOEnvironment::SetValue ( const char* key, float value ) {
	this->SetHostValue ( key, value );
}

//----------------------------------------------------------------//
VEXOEnvironment::VEXOEnvironment () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOEnvironment::~VEXOEnvironment () {
}

