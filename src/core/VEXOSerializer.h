// VEXOSerializer: saves a graph of Lua tables and engine objects, reached
// from one or more roots, as a Lua source file that rebuilds it when run.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOSerializerBase.h"

#include <deque>
#include <set>
#include <vector>

class TQStream;

class VEXOSerializer : public virtual VEXOSerializerBase {
	VEXO_LUA_CLASS
public:
					VEXOSerializer		();
					~VEXOSerializer		() override;

	virtual const char*	GetDeserializerTypeName	() { return "VEXODeserializer"; }
	void			Clear				() override;

	// Registers the table or engine object at idx and everything reachable
	// from it; 0 for any other value. Hooks call these for the objects they reference.
	VEXOSerializerID AffirmMemberID		( VEXOLuaState& state, int idx );
	VEXOSerializerID AffirmMemberID		( VEXOLuaObject* object );
	// Adds the value at idx as a root; false when it is neither a table nor an engine object.
	bool			AddRoot				( VEXOLuaState& state, int idx );

	// False, with a log, when the file cannot be opened for writing.
	bool			SerializeToFile		( const char* path, lua_State* L = nullptr );
	void			SerializeToStream	( TQStream& stream );
	STLString		SerializeToString	();

private:
	// Statements written into the current function of the file, and whether
	// they go into a function of their own after the first ran full.
	struct PartState {
		uint32_t						mStatements = 0;
		bool							mPartOpen = false;
		bool							mTableDeclared = false;	// the current function's local "table"
	};

	// The tables of one export already written, and whether their header is out.
	struct ExportState : PartState {
		std::set < VEXOSerializerID >	mWrittenTables;
		bool							mTableHeaderWritten = false;
	};

	// Before count statements: when they do not fit the current function,
	// opens the next one. True when it did.
	static bool		BeginStatements		( TQStream& stream, PartState& part, uint32_t count );
	static void		DeclareTable		( TQStream& stream, PartState& part );
	static void		EndStatements		( TQStream& stream, PartState& part );
	STLString		GetClassName		( VEXOLuaState& state, int idx, VEXOLuaObject& object );
	// The object registered under the id, or null when it is gone.
	VEXOLuaObject*	GetObject			( VEXOSerializerID id );
	// The id of the table or userdata at the address; 0 when it is not registered.
	VEXOSerializerID IDOf				( const void* address ) const;
	static bool		IsPartFull			( const PartState& part, uint32_t count );
	bool			IsSingleton			( VEXOSerializerID id );
	VEXOSerializerID Register			( VEXOLuaState& state, int idx );
	void			ScanTables			( VEXOLuaState& state );
	void			WriteObjectInit		( VEXOLuaState& state, TQStream& stream, VEXOSerializerID id, ExportState& exportState );
	void			WriteTableInits		( VEXOLuaState& state, TQStream& stream, ExportState& exportState );
	uint32_t		WriteTableFields	( VEXOLuaState& state, TQStream& stream, int idx, uint32_t indent, std::vector < const void* >& path );
	bool			WriteValue			( VEXOLuaState& state, TQStream& stream, int idx, const char* terminator );

	std::map < const void*, VEXOSerializerID >	mIDs;	// by the Lua address of what they name
	std::deque < VEXOSerializerID >		mPending;		// objects whose state is still to be written
	std::vector < VEXOSerializerID >	mRoots;
	std::deque < VEXOSerializerID >		mTablesToScan;	// registered tables whose values are not yet registered
};
