// VEXODeserializer: the object a serialized file runs against; it maps the
// ids in the file to the objects recreated for them and hands each object
// its member table and saved state.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOSerializerBase.h"

class VEXODeserializer : public virtual VEXOSerializerBase {
	VEXO_LUA_CLASS
public:
					VEXODeserializer	();
					~VEXODeserializer	() override;

	// Null for an id that was not registered.
	VEXOLuaObject*	MemberIDToObject	( VEXOSerializerID id );
	// Null as well when the object is not a TYPE.
	template < typename TYPE >
	TYPE*			MemberIDToObject	( VEXOSerializerID id ) {
		VEXOLuaObject* object = this->MemberIDToObject ( id );
		return object ? object->AsType < TYPE >() : nullptr;
	}

private:
};
