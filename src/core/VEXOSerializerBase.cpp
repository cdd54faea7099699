// VEXOSerializerBase: the id maps.
#include "core/VEXOSerializerBase.h"

#include "core/VEXOLuaBinding.h"

//----------------------------------------------------------------//
VEXO_LUA_BASE ( VEXOSerializerBase, VEXOLuaObject ) {};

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
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOSerializerBase::~VEXOSerializerBase () {
	this->VEXOSerializerBase::Clear ();
}
