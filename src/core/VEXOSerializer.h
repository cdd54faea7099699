// VEXOSerializer: saves a graph of Lua tables and engine objects, reached
// from one or more roots, as a Lua source file that rebuilds it when run.
#pragma once

#include "core/VEXOSerializerBase.h"

#include <deque>
#include <set>
#include <vector>

class TQStream;

class VEXOSerializer : public virtual VEXOSerializerBase {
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

	// False when the file cannot be opened for writing.
	bool			SerializeToFile		( const char* path );
	void			SerializeToStream	( TQStream& stream );
	STLString		SerializeToString	();

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOSerializer"; }

private:
	// The tables of one export already written, and whether their header is out.
	struct ExportState {
		std::set < VEXOSerializerID >	mWrittenTables;
		bool							mTableHeaderWritten = false;
	};

	STLString		GetClassName		( VEXOLuaState& state, int idx, VEXOLuaObject& object );
	bool			IsSingleton			( VEXOSerializerID id );
	VEXOSerializerID Register			( VEXOLuaState& state, int idx );
	void			ScanTables			( VEXOLuaState& state );
	void			WriteObjectInit		( VEXOLuaState& state, TQStream& stream, VEXOSerializerID id );
	void			WriteTableInits		( VEXOLuaState& state, TQStream& stream, ExportState& exportState );
	uint32_t		WriteTableFields	( VEXOLuaState& state, TQStream& stream, int idx, uint32_t indent, std::vector < const void* >& path );
	bool			WriteValue			( VEXOLuaState& state, TQStream& stream, int idx, const char* terminator );

	std::deque < VEXOSerializerID >		mPending;		// objects whose state is still to be written
	std::vector < VEXOSerializerID >	mRoots;
	std::deque < VEXOSerializerID >		mTablesToScan;	// registered tables whose values are not yet registered

	static int		_exportToFile		( lua_State* L );
	static int		_exportToString		( lua_State* L );
	static int		_serialize			( lua_State* L );
	static int		_serializeToFile	( lua_State* L );
	static int		_serializeToString	( lua_State* L );
};
