// VEXOSerializerBase: what the serializer and the deserializer share: the
// objects and tables of one saved graph, keyed by their ids.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOWeakPtr.h"
#include "foundation/STLString.h"

#include <cstdint>
#include <map>

// Ids name the tables and userdata of one graph: the serializer numbers them
// from 1 in the order it meets them, so that a graph met in the same order
// is written the same, run after run; the deserializer takes a file's own
// (files written before were numbered by address).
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

protected:
	std::map < VEXOSerializerID, VEXOSerializerObjectEntry >	mObjects;
	std::map < VEXOSerializerID, VEXOSerializerTableEntry >	mTables;
};
