// VEXOEnvironment: storing values in the class table and the device queries.
#include "sim/VEXOEnvironment.h"

#include "core/VEXOLuaRuntime.h"
#include "foundation/TQGuid.h"
#include "foundation/TQMacAddress.h"

//================================================================//
// VEXOEnvironment
//================================================================//

//----------------------------------------------------------------//
void VEXOEnvironment::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "CONNECTION_TYPE_NONE",	( uint32_t )CONNECTION_TYPE_NONE );
	state.SetField ( -1, "CONNECTION_TYPE_WIFI",	( uint32_t )CONNECTION_TYPE_WIFI );
	state.SetField ( -1, "CONNECTION_TYPE_WWAN",	( uint32_t )CONNECTION_TYPE_WWAN );
	state.SetField ( -1, "EVENT_VALUE_CHANGED",		( uint32_t )EVENT_VALUE_CHANGED );
	state.SetField ( -1, "OS_BRAND_ANDROID",		( uint32_t )OS_BRAND_ANDROID );
	state.SetField ( -1, "OS_BRAND_IOS",			( uint32_t )OS_BRAND_IOS );
	state.SetField ( -1, "OS_BRAND_LINUX",			( uint32_t )OS_BRAND_LINUX );
	state.SetField ( -1, "OS_BRAND_OSX",			( uint32_t )OS_BRAND_OSX );
	state.SetField ( -1, "OS_BRAND_UNAVAILABLE",	( uint32_t )OS_BRAND_UNAVAILABLE );
	state.SetField ( -1, "OS_BRAND_WINDOWS",		( uint32_t )OS_BRAND_WINDOWS );

	luaL_Reg regTable [] = {
		{ "generateGUID",		_generateGUID },
		{ "getListener",		&VEXOGlobalEventSource::_getListener < VEXOEnvironment > },
		{ "getMACAddress",		_getMACAddress },
		{ "setListener",		&VEXOGlobalEventSource::_setListener < VEXOEnvironment > },
		{ "setValue",			_setValue },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
// The value is stored before the listener runs, so an error there loses nothing.
void VEXOEnvironment::SetValue ( VEXOLuaState& state ) {

	lua_State* L = state;
	int key = state.AbsIndex ( -2 );
	int value = state.AbsIndex ( -1 );

	VEXOLuaClass* luaClass = this->GetLuaClass ();
	if ( luaClass && luaClass->PushClassTable ( state )) {
		lua_pushvalue ( L, key );
		lua_pushvalue ( L, value );
		lua_rawset ( L, -3 );
	}
	lua_settop ( L, value );

	if ( this->PushListener ( EVENT_VALUE_CHANGED, state )) {
		lua_pushvalue ( L, key );
		lua_pushvalue ( L, value );
		state.DebugCall ( 2, 0 );
	}
	lua_settop ( L, value );
}

//----------------------------------------------------------------//
template < typename TYPE >
void VEXOEnvironment::SetHostValue ( const char* key, TYPE value ) {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !runtime || !runtime->IsOpen ()) return;
	VEXOScopedLuaState state = runtime->State ();
	state.Push ( key );
	state.Push ( value );
	this->SetValue ( state );
}

//----------------------------------------------------------------//
void VEXOEnvironment::SetValue ( const char* key, const char* value ) {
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

	this->SetType < VEXOEnvironment, VEXOGlobalEventSource >( this );
}

//----------------------------------------------------------------//
VEXOEnvironment::~VEXOEnvironment () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// VEXOEnvironment.generateGUID ()
int VEXOEnvironment::_generateGUID ( lua_State* L ) {

	VEXOLuaState state ( L );
	state.Push ( TQGenerateGUID ());
	return 1;
}

//----------------------------------------------------------------//
// VEXOEnvironment.getMACAddress ()
int VEXOEnvironment::_getMACAddress ( lua_State* L ) {

	VEXOLuaState state ( L );
	state.Push ( TQGetMACAddress ());
	return 1;
}

//----------------------------------------------------------------//
// VEXOEnvironment.setValue ( key, value ): a missing value is nil and
// removes the key; arguments past the second are ignored.
int VEXOEnvironment::_setValue ( lua_State* L ) {

	VEXOLuaState state ( L );
	if ( lua_type ( L, 1 ) != LUA_TSTRING ) return 0;
	VEXOEnvironment* environment = AffirmGlobal < VEXOEnvironment >();
	if ( !environment ) return 0;
	lua_settop ( L, 2 );
	environment->SetValue ( state );
	return 0;
}
