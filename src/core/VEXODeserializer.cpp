// VEXODeserializer: the two methods a serialized file calls.
#include "core/VEXOLog.h"
#include "core/VEXODeserializer.h"

#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"

//================================================================//
// VEXODeserializer
//================================================================//

//----------------------------------------------------------------//
VEXOLuaClass* VEXODeserializer::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXODeserializer > >();
}

//----------------------------------------------------------------//
VEXOLuaObject* VEXODeserializer::MemberIDToObject ( VEXOSerializerID id ) {
	auto entry = this->mObjects.find ( id );
	return entry != this->mObjects.end () ? entry->second.mObject.Get () : nullptr;
}

//----------------------------------------------------------------//
void VEXODeserializer::RegisterLuaFuncs ( VEXOLuaState& state ) {
	luaL_Reg regTable [] = {
		{ "initObject",				_initObject },
		{ "registerObjectID",		_registerObjectID },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXODeserializer::VEXODeserializer () {
	this->SetType < VEXODeserializer, VEXOSerializerBase >( this );
}

//----------------------------------------------------------------//
VEXODeserializer::~VEXODeserializer () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// deserializer:initObject ( object, memberTable | nil, state )
int VEXODeserializer::_initObject ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXODeserializer, "UU*T" )

	VEXOLuaObject* object = state.GetLuaObjectBase ( 2 );
	if ( !object ) return 0;
	if ( state.IsType ( 3, LUA_TTABLE )) {
		object->SetMemberTable ( state, 3 );
	}
	lua_pushvalue ( L, 4 );
	object->SerializeIn ( state, *self );
	return 0;
}

//----------------------------------------------------------------//
// deserializer:registerObjectID ( object, id )
int VEXODeserializer::_registerObjectID ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXODeserializer, "UU" )

	VEXOLuaObject* object = state.GetLuaObjectBase ( 2 );
	if ( object ) {
		VEXOSerializerID id = state.GetValue < unsigned long long >( 3, 0 );
		VEXOSerializerObjectEntry& entry = self->mObjects [ id ];
		entry.mObject = object;
		entry.mUserdata.SetStrongRef ( L, 2 );
	}
	lua_pushvalue ( L, 2 );
	return 1;
}
