// VEXOSerializerBase: what the serializer and the deserializer share: the
// objects and tables of one saved graph, keyed by their Lua addresses.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOWeakPtr.h"
#include "foundation/STLString.h"

#include <cstdint>
#include <map>

// Ids are the Lua addresses of tables and userdata, full width.
typedef uint64_t VEXOSerializerID;

// The entries below hold references, which a copy would take from the source.
// Maps build them in place and never copy them, so copying is ruled out.
struct VEXOSerializerObjectEntry {
					VEXOSerializerObjectEntry	() = default;
					VEXOSerializerObjectEntry	( const VEXOSerializerObjectEntry& ) = delete;

	// Weak: a script may delete the object's Lua side before the graph is
	// written, and then the object is left out.
	VEXOWeakPtr < VEXOLuaObject > mObject;
	VEXOLuaRef		mUserdata;		// strong: the object lives while the graph is worked on
	STLString		mClassName;		// the global class that recreates it
};

struct VEXOSerializerTableEntry {
					VEXOSerializerTableEntry	() = default;
					VEXOSerializerTableEntry	( const VEXOSerializerTableEntry& ) = delete;

	VEXOLuaRef		mTable;			// strong, as for objects
};

class VEXOSerializerBase : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:
					VEXOSerializerBase	();
					~VEXOSerializerBase	() override;

	virtual const char*	GetFileMagic	() { return "--VEXO"; }
	virtual void	Clear				();
	// The address of the object's userdata, binding the object when it has none.
	VEXOSerializerID GetID				( VEXOLuaObject* object );

protected:
	std::map < VEXOSerializerID, VEXOSerializerObjectEntry >	mObjects;
	std::map < VEXOSerializerID, VEXOSerializerTableEntry >	mTables;
};
