// VEXODeserializer: the two methods a serialized file calls.
#include "core/VEXOLog.h"
#include "core/VEXODeserializer.h"

#include "core/VEXOLuaBinding.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXODeserializer, VEXOSerializerBase ) {

	//----------------------------------------------------------------//
	// deserializer:initObject ( object, memberTable | nil, state )
	static int _initObject ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODeserializer, "UU*T" )

		VEXOLuaObject* object = state.GetLuaObjectBase ( 2 );
		if ( !object ) return 0;
		// With nil here the object keeps the member table it has. A given table is set before
		// SerializeIn runs, so it is already in place there.
		if ( state.IsType ( 3, LUA_TTABLE )) {
			object->SetMemberTable ( state, 3 );
		}
		// SerializeIn is given no stack index, so the state table is copied to the top of the
		// stack for it.
		lua_pushvalue ( L, 4 );
		object->SerializeIn ( state, *self );
		return 0;
	}

	//----------------------------------------------------------------//
	// deserializer:registerObjectID ( object, id )
	static int _registerObjectID ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODeserializer, "UU" )

		VEXOLuaObject* object = state.GetLuaObjectBase ( 2 );
		if ( object ) {
			VEXOSerializerID id = state.GetValue < unsigned long long >( 3, 0 );
			// The subscript makes the entry if the id is new, so registering an id again replaces
			// its object.
			VEXOSerializerObjectEntry& entry = self->mObjects [ id ];
			entry.mObject = object;
			// The strong reference keeps the userdata from being collected while the entry holds
			// it, so that later lookups by id still find the object.
			entry.mUserdata.SetStrongRef ( L, 2 );
		}
		// The first argument is returned even when it was no engine object and nothing was
		// registered.
		lua_pushvalue ( L, 2 );
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "initObject", _initObject ),
		Handler ( "registerObjectID", _registerObjectID ),
	};
};

//================================================================//
// VEXODeserializer
//================================================================//

//----------------------------------------------------------------//
VEXOLuaObject* VEXODeserializer::MemberIDToObject ( VEXOSerializerID id ) {
	// Looking up with find leaves the map unchanged: an unregistered id gives null instead of
	// adding an empty entry.
	auto entry = this->mObjects.find ( id );
	return entry != this->mObjects.end () ? entry->second.mObject.Get () : nullptr;
}

//----------------------------------------------------------------//
VEXODeserializer::VEXODeserializer () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXODeserializer::~VEXODeserializer () {
}

