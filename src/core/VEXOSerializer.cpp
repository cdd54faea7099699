// VEXOSerializer: registering a graph and writing it as Lua source.
#include "core/VEXOLog.h"
#include "core/VEXOSerializer.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaHold.h"
#include "core/VEXOLuaRuntime.h"
#include "foundation/TQAtomicFileWriter.h"
#include "foundation/TQMemStream.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// At least eight digits, as files have always had, and all 64 bits when needed.
struct IDText {
	char mText [ 24 ];
	explicit IDText ( VEXOSerializerID id ) {
		snprintf ( this->mText, sizeof ( this->mText ), "0x%08" PRIX64, id );
	}
};

// One function of a file holds at most this many statements (or fields of a
// table constructor), each adding a constant or two: far below the constants
// Lua lets one function hold, however big the graph.
const uint32_t MAX_PART_STATEMENTS = 50000;

// The shortest text that reads back as the same number; infinities and NaN
// as expressions, since Lua has no literal for them.
void FormatNumber ( lua_Number value, char* text, size_t size ) {
	if ( std::isnan ( value )) {
		snprintf ( text, size, "(0/0)" );
		return;
	}
	if ( std::isinf ( value )) {
		snprintf ( text, size, value > 0 ? "(1/0)" : "(-1/0)" );
		return;
	}
	// Whole numbers, ids among them, read best without an exponent.
	if (( value == std::floor ( value )) && ( std::fabs ( value ) < 1e15 )) {
		snprintf ( text, size, "%.0f", value );
		return;
	}
	for ( int precision = 14; precision <= 17; ++precision ) {
		snprintf ( text, size, "%.*g", precision, value );
		if ( strtod ( text, nullptr ) == value ) return;
	}
}

// A Lua string literal that reads back as exactly these bytes: quotes,
// backslashes and control characters are escaped, so no text can end the
// literal early or break the line it stands on.
void WriteQuoted ( TQStream& stream, const char* text, size_t size ) {
	std::string quoted;
	quoted.reserve ( size + 2 );
	quoted.push_back ( '"' );
	for ( size_t i = 0; i < size; ++i ) {
		unsigned char c = ( unsigned char )text [ i ];
		switch ( c ) {
			case '"':	quoted.append ( "\\\"" );	break;
			case '\\':	quoted.append ( "\\\\" );	break;
			case '\n':	quoted.append ( "\\n" );	break;
			case '\r':	quoted.append ( "\\r" );	break;
			default:
				if (( c < 32 ) || ( c == 127 )) {
					char escape [ 8 ];
					snprintf ( escape, sizeof ( escape ), "\\%03u", ( unsigned )c );
					quoted.append ( escape );
				}
				else {
					quoted.push_back (( char )c );
				}
		}
	}
	quoted.push_back ( '"' );
	stream.WriteBytes ( quoted.data (), ( uint32_t )quoted.size ());
}

void WriteQuoted ( TQStream& stream, lua_State* L, int idx ) {
	size_t size;
	const char* text = lua_tolstring ( L, idx, &size );
	WriteQuoted ( stream, text, size );
}

bool IsKey ( lua_State* L, int idx ) {
	int type = lua_type ( L, idx );
	return ( type == LUA_TNUMBER ) || ( type == LUA_TSTRING );
}

// "prefix[ key ]<sep>" for a number, "prefix[ "key" ] = " for a string.
void WriteKey ( TQStream& stream, lua_State* L, int idx, const char* prefix, const char* numberSeparator ) {
	if ( lua_type ( L, idx ) == LUA_TNUMBER ) {
		char number [ 40 ];
		FormatNumber ( lua_tonumber ( L, idx ), number, sizeof ( number ));
		stream.Print ( "%s[ %s ]%s", prefix, number, numberSeparator );
	}
	else {
		stream.Print ( "%s[ ", prefix );
		WriteQuoted ( stream, L, idx );
		stream.Print ( " ] = " );
	}
}

// Booleans, numbers, strings and light userdata; false for anything else.
bool WriteScalar ( TQStream& stream, lua_State* L, int idx, const char* terminator ) {
	switch ( lua_type ( L, idx )) {
		case LUA_TBOOLEAN:
			stream.Print ( "%s%s", lua_toboolean ( L, idx ) ? "true" : "false", terminator );
			return true;
		case LUA_TNUMBER: {
			char number [ 40 ];
			FormatNumber ( lua_tonumber ( L, idx ), number, sizeof ( number ));
			stream.Print ( "%s%s", number, terminator );
			return true;
		}
		case LUA_TSTRING:
			WriteQuoted ( stream, L, idx );
			stream.Print ( "%s", terminator );
			return true;
		case LUA_TLIGHTUSERDATA:
			stream.Print ( "%p%s", lua_touserdata ( L, idx ), terminator );
			return true;
	}
	return false;
}

bool IsScalar ( lua_State* L, int idx ) {
	int type = lua_type ( L, idx );
	return ( type == LUA_TBOOLEAN ) || ( type == LUA_TNUMBER ) || ( type == LUA_TSTRING ) || ( type == LUA_TLIGHTUSERDATA );
}

// The name is written into the file as code: only a global's name, dotted or not, may go there.
bool IsClassName ( const STLString& name ) {
	if ( name.empty ()) return false;
	bool atStart = true;
	for ( char c : name ) {
		bool letter = (( c >= 'a' ) && ( c <= 'z' )) || (( c >= 'A' ) && ( c <= 'Z' )) || ( c == '_' );
		bool digit = ( c >= '0' ) && ( c <= '9' );
		if ( c == '.' ) {
			if ( atStart ) return false;
			atStart = true;
			continue;
		}
		if ( !letter && !( digit && !atStart )) return false;
		atStart = false;
	}
	return !atStart;
}

// Called protected: the lookup goes through the object's metatables and the
// method is the script's own.
int CallGetClassName ( lua_State* L ) {
	lua_getfield ( L, 1, "getClassName" );
	if ( !lua_isfunction ( L, -1 )) return 0;
	lua_pushvalue ( L, 1 );
	lua_call ( L, 1, 1 );
	return 1;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOSerializer, VEXOSerializerBase ) {

	//----------------------------------------------------------------//
	// serializer:exportToFile ( path )
	static int _exportToFile ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSerializer, "US" )
		state.Push ( self->SerializeToFile ( state.GetValue < const char* >( 2, "" ), L ));
		return 1;
	}

	//----------------------------------------------------------------//
	// serializer:serialize ( tableOrObject )
	static int _serialize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSerializer, "U" )
		if ( state.IsTableOrUserdata ( 2 )) {
			self->AddRoot ( state, 2 );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSerializer.serializeToFile ( path, tableOrObject )
	static int _serializeToFile ( lua_State* L ) {
		VEXOLuaState state ( L );
		if ( !state.IsType ( 1, LUA_TSTRING ) || !state.IsTableOrUserdata ( 2 )) return 0;
		VEXOSerializer serializer;
		serializer.AddRoot ( state, 2 );
		state.Push ( serializer.SerializeToFile ( state.GetValue < const char* >( 1, "" ), L ));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOSerializer.serializeToString ( tableOrObject )
	static int _serializeToString ( lua_State* L ) {
		VEXOLuaState state ( L );
		if ( !state.IsTableOrUserdata ( 1 )) return 0;
		VEXOSerializer serializer;
		serializer.AddRoot ( state, 1 );
		state.Push ( serializer.SerializeToString ());
		return 1;
	}

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "serializeToFile", _serializeToFile ),
		Handler ( "serializeToString", _serializeToString ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "exportToFile", _exportToFile ),
		Method < &VEXOSerializer::SerializeToString >( "exportToString" ),
		Handler ( "serialize", _serialize ),
	};
};

//================================================================//
// VEXOSerializer
//================================================================//

//----------------------------------------------------------------//
bool VEXOSerializer::AddRoot ( VEXOLuaState& state, int idx ) {
	VEXOSerializerID id = this->AffirmMemberID ( state, idx );
	if ( !id ) return false;
	this->mRoots.push_back ( id );
	return true;
}

//----------------------------------------------------------------//
// Parts follow a statement, so the ";" that keeps "(" from reading as a call
// always has one to end.
bool VEXOSerializer::BeginStatements ( TQStream& stream, PartState& part, uint32_t count ) {
	bool full = IsPartFull ( part, count );
	if ( full ) {
		EndStatements ( stream, part );
		stream.Print ( "\t;( function ()\n\n" );
		part.mPartOpen = true;
		part.mStatements = 0;
		part.mTableDeclared = false;
	}
	part.mStatements += count;
	return full;
}

//----------------------------------------------------------------//
// Each function of the file has its own local "table", never the global.
void VEXOSerializer::DeclareTable ( TQStream& stream, PartState& part ) {
	if ( !part.mTableDeclared ) {
		stream.Print ( "\tlocal table\n\n" );
		part.mTableDeclared = true;
	}
}

//----------------------------------------------------------------//
void VEXOSerializer::EndStatements ( TQStream& stream, PartState& part ) {
	if ( part.mPartOpen ) {
		stream.Print ( "\tend )()\n\n" );
		part.mPartOpen = false;
	}
}

//----------------------------------------------------------------//
VEXOSerializerID VEXOSerializer::AffirmMemberID ( VEXOLuaState& state, int idx ) {
	VEXOSerializerID id = this->Register ( state, state.AbsIndex ( idx ));
	this->ScanTables ( state );
	return id;
}

//----------------------------------------------------------------//
VEXOSerializerID VEXOSerializer::AffirmMemberID ( VEXOLuaObject* object ) {
	if ( !object ) return 0;
	VEXOScopedLuaState state = object->PushLuaUserdata ();
	return this->AffirmMemberID ( state, -1 );
}

//----------------------------------------------------------------//
void VEXOSerializer::Clear () {
	this->VEXOSerializerBase::Clear ();
	this->mIDs.clear ();
	this->mPending.clear ();
	this->mRoots.clear ();
	this->mTablesToScan.clear ();
}

//----------------------------------------------------------------//
STLString VEXOSerializer::GetClassName ( VEXOLuaState& state, int idx, VEXOLuaObject& object ) {
	lua_State* L = state;
	int top = lua_gettop ( L );
	STLString name;
	lua_pushcfunction ( L, CallGetClassName );
	lua_pushvalue ( L, idx );
	if ( lua_pcall ( L, 1, 1, 0 ) != 0 ) {
		// The object is still saved, as its engine class; the script learns why.
		const char* message = lua_isstring ( L, -1 ) ? lua_tostring ( L, -1 ) : "(error object is not a string)";
		VEXOPrint ( "VEXOSerializer: getClassName of a %s raised an error; it is saved as a %s\n%s\n%s\n",
			object.TypeName (), object.TypeName (), message, state.GetStackTrace ( 1 ).c_str ());
	}
	else if ( lua_type ( L, -1 ) == LUA_TSTRING ) {
		name = lua_tostring ( L, -1 );
	}
	lua_settop ( L, top );
	return IsClassName ( name ) ? name : STLString ( object.TypeName ());
}

//----------------------------------------------------------------//
VEXOSerializerID VEXOSerializer::IDOf ( const void* address ) const {
	auto entry = this->mIDs.find ( address );
	return entry != this->mIDs.end () ? entry->second : 0;
}

//----------------------------------------------------------------//
VEXOLuaObject* VEXOSerializer::GetObject ( VEXOSerializerID id ) {
	auto entry = this->mObjects.find ( id );
	return entry != this->mObjects.end () ? entry->second.mObject.Get () : nullptr;
}

//----------------------------------------------------------------//
bool VEXOSerializer::IsPartFull ( const PartState& part, uint32_t count ) {
	return part.mStatements && ( part.mStatements + count > MAX_PART_STATEMENTS );
}

//----------------------------------------------------------------//
bool VEXOSerializer::IsSingleton ( VEXOSerializerID id ) {
	VEXOLuaObject* object = this->GetObject ( id );
	return object && object->IsSingleton ();
}

//----------------------------------------------------------------//
// Registers one value; the tables it enters are scanned by ScanTables, so a
// long chain of tables never deepens the C stack.
VEXOSerializerID VEXOSerializer::Register ( VEXOLuaState& state, int idx ) {

	lua_State* L = state;
	int type = lua_type ( L, idx );
	if (( type != LUA_TTABLE ) && ( type != LUA_TUSERDATA )) return 0;

	const void* address = lua_topointer ( L, idx );
	VEXOSerializerID id = this->IDOf ( address );
	if ( id ) return id;

	// What is registered is held until the graph is written, so no other
	// value takes its address meanwhile.
	if ( type == LUA_TTABLE ) {
		id = this->mIDs.size () + 1;
		this->mIDs [ address ] = id;
		this->mTables [ id ].mTable.SetStrongRef ( L, idx );
		this->mTablesToScan.push_back ( id );
		return id;
	}

	VEXOLuaObject* object = state.GetLuaObjectBase ( idx );
	if ( !object || !lua_checkstack ( L, 4 )) return 0;
	id = this->mIDs.size () + 1;
	this->mIDs [ address ] = id;

	// The script's getClassName may delete the object.
	VEXOLuaHold hold ( object );
	VEXOSerializerObjectEntry& entry = this->mObjects [ id ];
	entry.mObject = object;
	entry.mUserdata.SetStrongRef ( L, idx );
	entry.mClassName = this->GetClassName ( state, idx, *object );
	this->mPending.push_back ( id );

	if ( !object->IsSingleton ()) {
		object->PushMemberTable ( state );
		this->Register ( state, lua_gettop ( L ));
		lua_pop ( L, 1 );
	}
	return id;
}

//----------------------------------------------------------------//
void VEXOSerializer::ScanTables ( VEXOLuaState& state ) {
	lua_State* L = state;
	while ( !this->mTablesToScan.empty ()) {
		VEXOSerializerID id = this->mTablesToScan.front ();
		this->mTablesToScan.pop_front ();
		if ( !lua_checkstack ( L, 4 )) return;
		if ( !this->mTables [ id ].mTable.PushRef ( L )) {
			lua_pop ( L, 1 );
			continue;
		}
		int table = lua_gettop ( L );
		lua_pushnil ( L );
		while ( lua_next ( L, table )) {
			this->Register ( state, lua_gettop ( L ));
			lua_pop ( L, 1 );
		}
		lua_pop ( L, 1 );
	}
}

//----------------------------------------------------------------//
// Whatever fails, the file that was there stays.
bool VEXOSerializer::SerializeToFile ( const char* path, lua_State* L ) {
	TQAtomicFileWriter stream;
	if ( stream.Open ( path )) {
		this->SerializeToStream ( stream );
	}
	stream.Commit ();
	return VEXOLogFileWrite ( L, path, stream.GetReport ());
}

//----------------------------------------------------------------//
void VEXOSerializer::SerializeToStream ( TQStream& stream ) {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !runtime ) return;
	VEXOScopedLuaState state = runtime->State ();

	stream.Print ( "%s\n", this->GetFileMagic ());
	stream.Print ( "serializer = ... or %s.new ()\n", this->GetDeserializerTypeName ());
	stream.Print ( "\n" );
	stream.Print ( "local function init ( objects )\n\n" );

	// A hook may reach objects and tables seen for the first time; their
	// contents are written after the hook, so nothing they hold is lost.
	ExportState exportState;
	this->WriteTableInits ( state, stream, exportState );
	while ( !this->mPending.empty ()) {
		VEXOSerializerID id = this->mPending.front ();
		this->mPending.pop_front ();
		this->WriteObjectInit ( state, stream, id, exportState );
		this->WriteTableInits ( state, stream, exportState );
	}
	EndStatements ( stream, exportState );
	stream.Print ( "end\n\n" );

	// The declarations start as one table constructor; a big graph goes on
	// with assignments in functions of their own.
	PartState declarations;
	auto declare = [ & ]( const char* id, const STLString& value ) {
		if ( !declarations.mPartOpen && IsPartFull ( declarations, 1 )) {
			stream.Print ( "}\n\n" );
		}
		BeginStatements ( stream, declarations, 1 );
		stream.Print ( declarations.mPartOpen ? "\tobjects [ %s ] = %s\n" : "\t[ %s ] = %s,\n", id, value.c_str ());
	};

	stream.Print ( "--Declaring Objects\n" );
	stream.Print ( "local objects = {\n\n" );
	if ( !this->mTables.empty ()) {
		stream.Print ( "\t--Declaring Tables\n" );
		for ( auto& table : this->mTables ) {
			declare ( IDText ( table.first ).mText, "{}" );
		}
		stream.Print ( "\n" );
	}
	if ( !this->mObjects.empty ()) {
		stream.Print ( "\t--Declaring Instances\n" );
		for ( auto& object : this->mObjects ) {
			VEXOLuaObject* live = object.second.mObject.Get ();
			if ( !live || live->IsSingleton ()) continue;
			IDText id ( object.first );
			declare ( id.mText, "serializer:registerObjectID ( " + object.second.mClassName + ".new (), " + id.mText + " )" );
		}
		stream.Print ( "\n" );
	}
	if ( declarations.mPartOpen ) {
		EndStatements ( stream, declarations );
	}
	else {
		stream.Print ( "}\n\n" );
	}
	stream.Print ( "init ( objects )\n" );

	if ( !this->mRoots.empty ()) {
		stream.Print ( "\n" );
		stream.Print ( "--Returning Tables\n" );
		stream.Print ( "return " );
		for ( size_t i = 0; i < this->mRoots.size (); ++i ) {
			VEXOSerializerID id = this->mRoots [ i ];
			if ( i ) stream.Print ( ", " );
			if ( this->IsSingleton ( id )) {
				stream.Print ( "%s", this->mObjects [ id ].mClassName.c_str ());
			}
			else {
				stream.Print ( "objects [ %s ]", IDText ( id ).mText );
			}
		}
		stream.Print ( "\n" );
	}
}

//----------------------------------------------------------------//
STLString VEXOSerializer::SerializeToString () {
	TQMemStream stream;
	this->SerializeToStream ( stream );
	return stream.ToString ();
}

//----------------------------------------------------------------//
void VEXOSerializer::WriteObjectInit ( VEXOLuaState& state, TQStream& stream, VEXOSerializerID id, ExportState& exportState ) {

	lua_State* L = state;
	VEXOLuaObject* object = this->GetObject ( id );
	if ( !object || !lua_checkstack ( L, 4 )) return;

	// Map entries stay where they are while hooks add more.
	const char* className = this->mObjects [ id ].mClassName.c_str ();
	int top = lua_gettop ( L );

	BeginStatements ( stream, exportState, 1 );
	stream.Print ( "\t--%s\n", className );
	stream.Print ( "\tserializer:initObject (\n" );
	if ( object->IsSingleton ()) {
		stream.Print ( "\t\t%s,\n", className );
		stream.Print ( "\t\tnil,\n" );
	}
	else {
		object->PushMemberTable ( state );
		VEXOSerializerID memberID = this->IDOf ( lua_topointer ( L, -1 ));
		lua_pop ( L, 1 );
		stream.Print ( "\t\tobjects [ %s ],\n", IDText ( id ).mText );
		stream.Print ( "\t\tobjects [ %s ],\n", IDText ( memberID ).mText );
	}

	lua_newtable ( L );
	int stateTable = lua_gettop ( L );
	object->SerializeOut ( state, *this );

	stream.Print ( "\t\t{" );
	std::vector < const void* > path;
	uint32_t count = this->WriteTableFields ( state, stream, stateTable, 3, path );
	exportState.mStatements += count;
	stream.Print ( count ? "\t\t}\n" : "}\n" );
	stream.Print ( "\t)\n\n" );

	lua_settop ( L, top );
}

//----------------------------------------------------------------//
// The entries of a hook's state table as constructor fields. Tables of the
// graph are named by id; the hook's own nested tables are written inline.
uint32_t VEXOSerializer::WriteTableFields ( VEXOLuaState& state, TQStream& stream, int idx, uint32_t indent, std::vector < const void* >& path ) {

	lua_State* L = state;
	if ( !lua_checkstack ( L, 4 )) return 0;

	std::string prefix ( indent, '\t' );
	uint32_t count = 0;
	path.push_back ( lua_topointer ( L, idx ));

	lua_pushnil ( L );
	while ( lua_next ( L, idx )) {
		int key = lua_gettop ( L ) - 1;
		int value = key + 1;

		bool isTable = lua_type ( L, value ) == LUA_TTABLE;
		const void* pointer = lua_topointer ( L, value );
		VEXOSerializerID tableID = isTable ? this->IDOf ( pointer ) : 0;
		bool registered = tableID && this->mTables.count ( tableID );
		// A table that holds itself would be written without end.
		bool cyclic = isTable && !registered && ( std::find ( path.begin (), path.end (), pointer ) != path.end ());

		if ( IsKey ( L, key ) && ( IsScalar ( L, value ) || ( isTable && !cyclic ))) {
			if ( count == 0 ) stream.Print ( "\n" );
			WriteKey ( stream, L, key, prefix.c_str (), "\t= " );
			if ( registered ) {
				stream.Print ( "objects [ %s ],\n", IDText ( tableID ).mText );
			}
			else if ( isTable ) {
				stream.Print ( "{" );
				uint32_t inner = this->WriteTableFields ( state, stream, value, indent + 1, path );
				if ( inner ) {
					stream.Print ( "%s},\n", prefix.c_str ());
				}
				else {
					stream.Print ( "},\n" );
				}
			}
			else {
				WriteScalar ( stream, L, value, ",\n" );
			}
			++count;
		}
		lua_pop ( L, 1 );
	}

	path.pop_back ();
	return count;
}

//----------------------------------------------------------------//
void VEXOSerializer::WriteTableInits ( VEXOLuaState& state, TQStream& stream, ExportState& exportState ) {

	lua_State* L = state;
	for ( auto& table : this->mTables ) {
		if ( exportState.mWrittenTables.count ( table.first )) continue;
		exportState.mWrittenTables.insert ( table.first );

		if ( !exportState.mTableHeaderWritten ) {
			stream.Print ( "\t--Initializing Tables\n" );
			exportState.mTableHeaderWritten = true;
		}
		IDText tableID ( table.first );
		BeginStatements ( stream, exportState, 1 );
		DeclareTable ( stream, exportState );
		stream.Print ( "\ttable = objects [ %s ]\n", tableID.mText );

		if ( !lua_checkstack ( L, 4 ) || !table.second.mTable.PushRef ( L )) {
			lua_pop ( L, 1 );
			stream.Print ( "\n" );
			continue;
		}
		int idx = lua_gettop ( L );
		lua_pushnil ( L );
		while ( lua_next ( L, idx )) {
			int key = lua_gettop ( L ) - 1;
			int value = key + 1;
			if ( IsKey ( L, key )) {
				int type = lua_type ( L, value );
				VEXOSerializerID valueID = this->IDOf ( lua_topointer ( L, value ));
				bool isObject = ( type == LUA_TUSERDATA ) && this->GetObject ( valueID );
				if ( IsScalar ( L, value ) || ( type == LUA_TTABLE ) || isObject ) {
					// A table split across functions is named again in the next one.
					if ( BeginStatements ( stream, exportState, 1 )) {
						DeclareTable ( stream, exportState );
						stream.Print ( "\ttable = objects [ %s ]\n", tableID.mText );
					}
					WriteKey ( stream, L, key, "\ttable ", "\t= " );
					bool singleton = isObject && this->IsSingleton ( valueID );
					if ( IsScalar ( L, value )) {
						WriteScalar ( stream, L, value, "\n" );
					}
					else if ( singleton ) {
						// A singleton is not declared in the file: its global stands for it.
						stream.Print ( "%s\n", this->mObjects [ valueID ].mClassName.c_str ());
					}
					else {
						stream.Print ( "objects [ %s ]\n", IDText ( valueID ).mText );
					}
				}
			}
			lua_pop ( L, 1 );
		}
		lua_pop ( L, 1 );
		stream.Print ( "\n" );
	}
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
VEXOSerializer::VEXOSerializer () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOSerializer::~VEXOSerializer () {
	this->VEXOSerializer::Clear ();
}
