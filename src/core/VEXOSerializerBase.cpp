// VEXOSerializerBase: the id maps.
#include "core/VEXOSerializerBase.h"

//================================================================//
// VEXOSerializerBase
//================================================================//

//----------------------------------------------------------------//
void VEXOSerializerBase::Clear () {
	this->mObjects.clear ();
	this->mTables.clear ();
}

//----------------------------------------------------------------//
VEXOSerializerID VEXOSerializerBase::GetID ( VEXOLuaObject* object ) {
	if ( !object ) return 0;
	VEXOScopedLuaState state = object->PushLuaUserdata ();
	return ( VEXOSerializerID )( uintptr_t )lua_topointer ( state, -1 );
}

//----------------------------------------------------------------//
VEXOSerializerBase::VEXOSerializerBase () {
	this->SetType < VEXOSerializerBase, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOSerializerBase::~VEXOSerializerBase () {
	this->VEXOSerializerBase::Clear ();
}
