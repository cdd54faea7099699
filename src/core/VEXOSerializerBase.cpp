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
	// Dropping the entries lets go of their strong Lua references, so from here on the graph no
	// longer keeps its tables and userdata from being collected.
	this->mObjects.clear ();
	this->mTables.clear ();
}

//----------------------------------------------------------------//
VEXOSerializerBase::VEXOSerializerBase () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOSerializerBase::~VEXOSerializerBase () {
	// Derived members are already destroyed at this point, so the qualified call names the one
	// version that can run.
	this->VEXOSerializerBase::Clear ();
}
