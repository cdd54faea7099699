// VEXOLuaState: signature checks, calls, stack traces and the string codecs.
#include "core/VEXOLuaState.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaRef.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaSignature.h"
#include "core/VEXOLuaVM.h"
#include "foundation/TQBase64Reader.h"
#include "foundation/TQBase64Writer.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQDeflateReader.h"
#include "foundation/TQDeflateWriter.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQHexReader.h"
#include "foundation/TQHexWriter.h"
#include "foundation/TQMemStream.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>

namespace {

// A trace shows this many frames from its start, then elides all but the
// last LAST_FRAMES frames.
const int FIRST_FRAMES	= 12;
const int LAST_FRAMES	= 10;

} // namespace

// The tag's value is its own address, which no other live object in the process shares, so one
// pointer comparison is enough to recognise an engine block. It is a constant initialiser, so the
// tag is set before any dynamic initialiser runs.
const void* const VEXOLuaUserdata::TAG = &VEXOLuaUserdata::TAG;

//================================================================//
// VEXOLuaState
//================================================================//

//----------------------------------------------------------------//
bool VEXOLuaState::Base64Decode ( int idx ) {
	TQBase64Reader reader;
	return this->Decode ( idx, reader );
}

//----------------------------------------------------------------//
bool VEXOLuaState::Base64Encode ( int idx ) {
	TQBase64Writer writer;
	return this->Encode ( idx, writer );
}

//----------------------------------------------------------------//
bool VEXOLuaState::CheckParams ( int idx, const char* signature, bool verbose ) {

	lua_State* L = this->mState;
	// The loop below counts upwards from idx, so a relative index has to become absolute first:
	// with five values on the stack, -2 becomes 4.
	idx = this->AbsIndex ( idx );
	int top = lua_gettop ( L );

	for ( int pos = idx; *signature; ++signature, ++pos ) {
		int expected = VEXOLuaSignature::TypeOf ( *signature );
		// A letter that maps to LUA_TNONE demands nothing of its argument but still uses up a
		// position, because pos advances with the letter. Arguments beyond the end of the
		// signature are not looked at.
		if ( expected == LUA_TNONE ) continue;
		// A missing argument counts as nil, which a lower-case letter takes.
		int type = ( pos >= 1 && pos <= top ) ? lua_type ( L, pos ) : LUA_TNIL;
		bool optional = *signature >= 'a' && *signature <= 'z';
		// Types must match exactly, with no conversion: the string "5" fails where a number is
		// expected. This agrees with the typed getters, which would ignore such a string and
		// return their default.
		if ( type != expected && !( optional && type == LUA_TNIL )) {
			if ( verbose ) {
				VEXOLog ( L, VEXO_ParamTypeMismatch_DSS, pos, VEXOLuaState::TypeNameOf ( expected ), VEXOLuaState::TypeNameOf ( type ));
			}
			return false;
		}
	}
	return true;
}

//----------------------------------------------------------------//
// Converting to a float turns a number too large for one into an infinity.
bool VEXOLuaState::CheckFinite ( int idx ) {

	lua_State* L = this->mState;
	int top = lua_gettop ( L );
	for ( int pos = this->AbsIndex ( idx ); pos <= top; ++pos ) {
		if ( lua_type ( L, pos ) != LUA_TNUMBER ) continue;
		lua_Number number = lua_tonumber ( L, pos );
		// The test is written as a negated "<=" because every comparison with NaN is false; "fabs
		// ( number ) > FLT_MAX" would let NaN through. A finite double such as 1e39 fails too, as
		// the largest float is about 3.4e38.
		if ( !( fabs ( number ) <= FLT_MAX )) {
			VEXOLog ( L, VEXO_ParamNotFinite_DF, pos, ( double )number );
			return false;
		}
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOLuaState::CloneTable ( int idx ) {

	lua_State* L = this->mState;
	// One value is pushed on either path, nil standing for "not a table", so the caller can pop
	// one slot without checking first.
	if ( !lua_istable ( L, idx )) {
		lua_pushnil ( L );
		return;
	}
	// This must come before the new table is pushed, since each push shifts what a relative index
	// refers to.
	idx = this->AbsIndex ( idx );

	lua_newtable ( L );
	lua_pushnil ( L );
	while ( lua_next ( L, idx )) {
		// lua_next needs the key again for its next step, but lua_settable consumes a key and a
		// value. The stack goes from clone, key, value to clone, key, key, value; the store then
		// takes the top two and leaves clone, key. Nested tables are shared with the source, not
		// copied.
		lua_pushvalue ( L, -2 );
		lua_insert ( L, -2 );
		lua_settable ( L, -4 );
	}
	// The metatable is attached last because lua_settable honours metamethods: set earlier, a
	// __newindex could divert the fields being copied. The clone shares the source's metatable and
	// does not get one of its own.
	if ( lua_getmetatable ( L, idx )) {
		lua_setmetatable ( L, -2 );
	}
}

//----------------------------------------------------------------//
// Every call from the engine into Lua is protected. The runtime's traceback
// function prints the error with its stack; without one the error text is
// still printed, as the stack is gone by the time the call returns.
int VEXOLuaState::DebugCall ( int nArgs, int nResults ) {

	lua_State* L = this->mState;
	// The function sits just below its arguments: with a top of 5 and two arguments it is at 3,
	// and the arguments are at 4 and 5.
	int function = lua_gettop ( L ) - nArgs;

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	bool hasHandler = runtime && runtime->PushTraceback ( *this );

	int status;
	if ( hasHandler ) {
		// The handler moves below the function and takes over the index held in "function", while
		// the function and its arguments shift up by one. lua_pcall needs the handler at a
		// position that the call does not consume.
		lua_insert ( L, function );
		status = lua_pcall ( L, nArgs, nResults, function );
		if ( status == 0 ) {
			// On success the results lie above the handler, so removing it by its absolute index
			// slides them down to where the function was, however many there are.
			lua_remove ( L, function );
		}
		else {
			runtime->UnwoundToEngine ( L );
		}
	}
	else {
		status = lua_pcall ( L, nArgs, nResults, 0 );
		// When UnwoundToEngine returns true, neither the message nor the NotifyError call follows.
		// Without a runtime, printing the message is all that can be done.
		if ( status != 0 && !( runtime && runtime->UnwoundToEngine ( L ))) {
			const char* message = lua_tostring ( L, -1 );
			fprintf ( VEXOErrorFile ( stdout ), "%s\n", message ? message : "(error object is not a string)" );
			if ( runtime ) {
				runtime->NotifyError ( L );
			}
		}
	}

	if ( status != 0 ) {
		// This drops the error object and, if one was inserted, the handler. After a failure the
		// function, its arguments and the error are all gone and no results stand in for them, so
		// callers must check the status before reading any.
		lua_settop ( L, function - 1 );
	}
	return status;
}

//----------------------------------------------------------------//
bool VEXOLuaState::Decode ( int idx, TQStreamReader& reader ) {

	// The type is checked first because lua_tolstring would convert a number to a string in place,
	// changing the caller's stack slot.
	if ( lua_type ( this->mState, idx ) != LUA_TSTRING ) return false;
	size_t size;
	const char* text = lua_tolstring ( this->mState, idx, &size );
	// Stream lengths are 32-bit.
	if ( size == 0 || size > UINT32_MAX ) return false;

	TQByteStream source;
	// The string stays on the stack until decoding has finished, which keeps the text pointer
	// valid while the reader pulls from it.
	source.SetBuffer ( text, ( uint32_t )size );
	if ( !reader.Open ( source )) return false;

	TQMemStream decoded;
	// The reader works on demand: this one call draws the whole decoded output through it into
	// memory.
	decoded.WriteStream ( reader );
	// What came before corrupt or truncated data is not the decoded string.
	bool failed = reader.HasError ();
	reader.Close ();
	// Nothing has been pushed at this point, so a false return leaves the stack as it was.
	if ( failed ) return false;
	return this->PushCodecResult ( decoded );
}

//----------------------------------------------------------------//
bool VEXOLuaState::Deflate ( int idx, int level, int windowBits ) {
	TQDeflateWriter writer;
	// Both settings are made here because Encode opens the writer, and they have to be in place
	// before that.
	writer.SetCompressionLevel ( level );
	writer.SetWindowBits ( windowBits );
	return this->Encode ( idx, writer );
}

//----------------------------------------------------------------//
bool VEXOLuaState::Encode ( int idx, TQStreamWriter& writer ) {

	if ( lua_type ( this->mState, idx ) != LUA_TSTRING ) return false;
	size_t size;
	const char* text = lua_tolstring ( this->mState, idx, &size );
	// An empty string is refused as well as one too long for a 32-bit length, so encoding ""
	// returns false and pushes nothing.
	if ( size == 0 || size > UINT32_MAX ) return false;

	TQMemStream encoded;
	if ( !writer.Open ( encoded )) return false;
	writer.WriteBytes ( text, ( uint32_t )size );
	// The writer is closed before the result is read, because an encoder may hold back its last
	// bytes until then, such as an incomplete Base64 group or the end of a deflate stream.
	writer.Close ();
	return this->PushCodecResult ( encoded );
}

//----------------------------------------------------------------//
TQBox VEXOLuaState::GetBox ( int idx ) {

	// Adding offsets to a relative index could run into 0 (-2 + 2), so it is made absolute.
	// Positions past the top then simply have no number and give 0. The corners are not sorted.
	idx = this->AbsIndex ( idx );
	TQBox box;
	box.mMin.Init ( this->GetValue < float >( idx, 0.0f ), this->GetValue < float >( idx + 1, 0.0f ), this->GetValue < float >( idx + 2, 0.0f ));
	box.mMax.Init ( this->GetValue < float >( idx + 3, 0.0f ), this->GetValue < float >( idx + 4, 0.0f ), this->GetValue < float >( idx + 5, 0.0f ));
	return box;
}

//----------------------------------------------------------------//
TQColorVec VEXOLuaState::GetColor ( int idx, float r, float g, float b, float a ) {

	// Each channel falls back on its own, so a call with only three numbers keeps the default
	// alpha.
	idx = this->AbsIndex ( idx );
	return TQColorVec (
		this->GetValue < float >( idx, r ),
		this->GetValue < float >( idx + 1, g ),
		this->GetValue < float >( idx + 2, b ),
		this->GetValue < float >( idx + 3, a )
	);
}

//----------------------------------------------------------------//
uint32_t VEXOLuaState::GetColor32 ( int idx, float r, float g, float b, float a ) {
	return this->GetColor ( idx, r, g, b, a ).PackRGBA ();
}

//----------------------------------------------------------------//
void VEXOLuaState::GetField ( int idx, const char* key ) {
	// This pushes exactly one value, nil for a missing key, and the caller has to pop it. The
	// lookup honours an __index metamethod.
	lua_getfield ( this->mState, idx, key );
}

//----------------------------------------------------------------//
void VEXOLuaState::GetField ( int idx, int key ) {
	// Pushing the key shifts relative indexes: an idx of -1 would afterwards refer to the key and
	// not to the table.
	idx = this->AbsIndex ( idx );
	lua_pushinteger ( this->mState, key );
	lua_gettable ( this->mState, idx );
}

//----------------------------------------------------------------//
bool VEXOLuaState::GetFieldWithType ( int idx, const char* key, int type ) {
	lua_getfield ( this->mState, idx, key );
	// On a match the value stays on top for the caller to use and pop; otherwise it is removed and
	// the stack is as before. The integer overload follows the same contract.
	if ( lua_type ( this->mState, -1 ) == type ) return true;
	lua_pop ( this->mState, 1 );
	return false;
}

//----------------------------------------------------------------//
bool VEXOLuaState::GetFieldWithType ( int idx, int key, int type ) {
	this->GetField ( idx, key );
	if ( lua_type ( this->mState, -1 ) == type ) return true;
	lua_pop ( this->mState, 1 );
	return false;
}

//----------------------------------------------------------------//
// Every method call fetches its self here, so an argument goes the short
// way; other indexes go through the API.
VEXOLuaObject* VEXOLuaState::GetLuaObjectBase ( int idx ) const {

	lua_State* L = this->mState;
	const VEXOLuaUserdata* userdata = nullptr;
	if ( idx > 0 ) {
		// A null block means the argument did not qualify, and it is treated like a failed check
		// in the other branch.
		userdata = static_cast < const VEXOLuaUserdata* >( VEXOLuaVM::UserdataBlock ( L, idx, sizeof ( VEXOLuaUserdata )));
		if ( !userdata ) return nullptr;
	}
	else {
		if ( lua_type ( L, idx ) != LUA_TUSERDATA ) return nullptr;
		// The size is compared before the tag is read, since another library's block may be too
		// small to hold one.
		if ( lua_objlen ( L, idx ) != sizeof ( VEXOLuaUserdata )) return nullptr;
		userdata = static_cast < const VEXOLuaUserdata* >( lua_touserdata ( L, idx ));
	}
	// The tag decides whether mObject may be read as an object pointer. Null is also the answer
	// for an engine userdata whose object has been destroyed, so callers cannot tell the two cases
	// apart.
	return userdata->mTag == VEXOLuaUserdata::TAG ? userdata->mObject : nullptr;
}

//----------------------------------------------------------------//
void* VEXOLuaState::GetPtrUserData ( int idx ) const {

	lua_State* L = this->mState;
	// Light userdata must be kept out: lua_touserdata would return the light pointer itself, and
	// the read below would then dereference it.
	if ( lua_type ( L, idx ) != LUA_TUSERDATA ) return nullptr;
	if ( lua_objlen ( L, idx ) < sizeof ( void* )) return nullptr;
	// This reads back what PushPtrUserData stored. There is no tag to compare, so the caller must
	// know what kind of block lies at idx; for an engine userdata the first word is its mObject.
	return *static_cast < void** >( lua_touserdata ( L, idx ));
}

//----------------------------------------------------------------//
TQRect VEXOLuaState::GetRect ( int idx ) {

	idx = this->AbsIndex ( idx );
	TQRect rect;
	rect.Init ( this->GetValue < float >( idx, 0.0f ), this->GetValue < float >( idx + 1, 0.0f ), this->GetValue < float >( idx + 2, 0.0f ), this->GetValue < float >( idx + 3, 0.0f ));
	return rect;
}

//----------------------------------------------------------------//
STLString VEXOLuaState::GetStackTrace ( int level ) {

	lua_State* L = this->mState;
	STLString trace = "stack traceback:";
	bool firstPart = true;
	lua_Debug frame;

	// Because of the increment, inside the loop level is already one past the frame just fetched.
	while ( lua_getstack ( L, level++, &frame )) {

		// Take levels 0 to 39, starting from 0. Levels 0 to 11 are printed; when 12 is fetched,
		// level is 13 and 23 exists, so "..." is written and level climbs to 30, where 40 no
		// longer exists. Levels 30 to 39 follow, the last ten. The limit is compared with the
		// level number, so it does not move with the starting level.
		if ( level > FIRST_FRAMES && firstPart ) {
			if ( !lua_getstack ( L, level + LAST_FRAMES, &frame )) {
				// Too few frames remain to be worth eliding. The frame just fetched has not been
				// printed, so level steps back and the next pass fetches it again.
				level--;
			}
			else {
				trace.append ( "\n\t..." );
				while ( lua_getstack ( L, level + LAST_FRAMES, &frame )) {
					level++;
				}
			}
			firstPart = false;
			continue;
		}

		// The probes above reuse the same frame record, but they end in "continue", so the record
		// is fetched afresh before it is read here.
		lua_getinfo ( L, "Snl", &frame );
		trace.write ( "\n\t%s", frame.short_src );
		// Functions without line information, such as C functions, report -1 and get no line
		// number.
		if ( frame.currentline > 0 ) {
			trace.write ( ":%d", frame.currentline );
		}
		// An empty namewhat means Lua found no name for the function, and then frame.name may be
		// null; it is therefore printed only in this branch.
		if ( *frame.namewhat != '\0' ) {
			trace.write ( " in function '%s'", frame.name );
		}
		else if ( *frame.what == 'm' ) {
			trace.append ( " in main chunk" );
		}
		else if ( *frame.what == 'C' || *frame.what == 't' ) {
			// C functions and tail calls have no source line of definition to show in place of a
			// name.
			trace.append ( " ?" );
		}
		else {
			trace.write ( " in function <%s:%d>", frame.short_src, frame.linedefined );
		}
	}
	trace.append ( "\n" );
	return trace;
}

//----------------------------------------------------------------//
VEXOLuaRef VEXOLuaState::GetStrongRef ( int idx ) {
	VEXOLuaRef ref;
	ref.SetStrongRef ( *this, idx );
	return ref;
}

//----------------------------------------------------------------//
VEXOLuaRef VEXOLuaState::GetWeakRef ( int idx ) {
	VEXOLuaRef ref;
	ref.SetWeakRef ( *this, idx );
	return ref;
}

//----------------------------------------------------------------//
bool VEXOLuaState::HexDecode ( int idx ) {
	TQHexReader reader;
	return this->Decode ( idx, reader );
}

//----------------------------------------------------------------//
bool VEXOLuaState::HexEncode ( int idx ) {
	TQHexWriter writer;
	return this->Encode ( idx, writer );
}

//----------------------------------------------------------------//
bool VEXOLuaState::Inflate ( int idx, int windowBits ) {
	TQDeflateReader reader;
	reader.SetWindowBits ( windowBits );
	return this->Decode ( idx, reader );
}

//----------------------------------------------------------------//
bool VEXOLuaState::IsTableOrUserdata ( int idx ) const {
	int type = lua_type ( this->mState, idx );
	// Light userdata does not count, as it has no member table of its own. SetField relies on this
	// test and silently does nothing for other types.
	return type == LUA_TTABLE || type == LUA_TUSERDATA;
}

//----------------------------------------------------------------//
// As luaL_loadfile does, a first line starting with '#' is skipped, its line
// end kept so that the line numbers hold, and the chunk is named "@" and the
// file name, which error messages show as the name.
int VEXOLuaState::LoadFile ( const char* fileName ) {
	TQFileStream file;
	// A null name is caught before OpenWhole is called. As with luaL_loadfile, a failure leaves
	// one message on the stack and returns a non-zero status.
	if ( !fileName || !file.OpenWhole ( fileName )) {
		if ( file.GetOpenFailure ().empty ()) {
			lua_pushfstring ( this->mState, "cannot open %s", fileName ? fileName : "(no name)" );
		}
		else {
			lua_pushfstring ( this->mState, "cannot open %s: %s", fileName, file.GetOpenFailure ().c_str ());
		}
		return LUA_ERRFILE;
	}
	// An archive entry's header may claim gigabytes that its data never
	// inflates to, and such a file is refused.
	TQLeanArray < unsigned char > bytes;
	STLString failure;
	if ( !file.ReadWhole ( bytes, &failure )) {
		lua_pushfstring ( this->mState, "cannot read %s: %s", fileName, failure.c_str ());
		return LUA_ERRFILE;
	}

	const char* text = reinterpret_cast < const char* >( bytes.Data ());
	size_t size = bytes.Size ();
	size_t start = 0;
	if ( size && ( text [ 0 ] == '#' )) {
		const void* lineEnd = memchr ( text, '\n', size );
		start = lineEnd ? ( size_t )( static_cast < const char* >( lineEnd ) - text ) : size;
	}
	STLString chunkName = STLString ( "@" ) + fileName;
	// An empty file passes "" and not the array's data pointer; it compiles to a function that
	// does nothing. On success the compiled function is on top of the stack, otherwise the message
	// is.
	return luaL_loadbuffer ( this->mState, size ? text + start : "", size - start, chunkName.c_str ());
}

//----------------------------------------------------------------//
bool VEXOLuaState::PushCodecResult ( TQMemStream& result ) {

	// A result that lost bytes is refused here, so that a script does not receive it as if it were
	// complete.
	if ( result.HasRunShort ()) {
		VEXOLog ( this->mState, VEXO_OutOfMemory_SS, "a string codec", "its result" );
		return false;
	}
	return this->PushStreamBytes ( result, "a string codec" );
}

//----------------------------------------------------------------//
bool VEXOLuaState::PushStreamBytes ( TQMemStream& stream, const char* what ) {

	TQLeanArray < char > bytes;
	if ( !bytes.TryAllocate ( stream.GetLength ())) {
		VEXOLog ( this->mState, VEXO_OutOfMemory_SS, what, "a copy of its result" );
		return false;
	}
	// Reading from the start moves the cursor, so its position is saved and put back; a caller can
	// go on using the stream where it left off.
	uint32_t cursor = stream.GetCursor ();
	stream.SetCursor ( 0 );
	stream.ReadBytes ( bytes.Data (), bytes.Size ());
	stream.SetCursor ( cursor );
	// Lua makes its own copy of the bytes, so the local array can go when the method returns. An
	// empty stream is a success and pushes an empty string.
	lua_pushlstring ( this->mState, bytes.Size () ? bytes.Data () : "", bytes.Size ());
	return true;
}

//----------------------------------------------------------------//
void VEXOLuaState::MoveToTop ( int idx ) {
	// The index is fixed before the copy is pushed, so that lua_remove takes out the original
	// slot. With a, b, c on the stack, moving 1 gives a, b, c, a and then b, c, a.
	idx = this->AbsIndex ( idx );
	lua_pushvalue ( this->mState, idx );
	lua_remove ( this->mState, idx );
}

//----------------------------------------------------------------//
bool VEXOLuaState::PrintErrors ( FILE* file, int status ) {

	// This expects a status whose message is still on top, as LoadFile leaves it. A failed
	// DebugCall has already cleared its error, so passing its status here would pop a value
	// belonging to the caller.
	if ( status == 0 ) return false;
	const char* message = lua_tostring ( this->mState, -1 );
	if ( message ) {
		fprintf ( file ? file : stdout, "-- %s\n", message );
	}
	lua_pop ( this->mState, 1 );
	return true;
}

//----------------------------------------------------------------//
void VEXOLuaState::PrintStackTrace ( FILE* file, int level ) {
	STLString trace = this->GetStackTrace ( level );
	fwrite ( trace.data (), 1, trace.size (), file ? file : stdout );
}

//----------------------------------------------------------------//
void VEXOLuaState::Push ( VEXOLuaObject* object ) {
	if ( object ) {
		object->PushLuaUserdata ( *this );
	}
	else {
		lua_pushnil ( this->mState );
	}
}

//----------------------------------------------------------------//
void* VEXOLuaState::PushPtrUserData ( void* ptr ) {
	// Lua owns the block but not what the pointer refers to: no metatable is set here, so
	// collecting the block does nothing to ptr. The return value is the address of the block, not
	// ptr.
	void** block = static_cast < void** >( lua_newuserdata ( this->mState, sizeof ( void* )));
	*block = ptr;
	return block;
}

//----------------------------------------------------------------//
bool VEXOLuaState::PushRef ( VEXOLuaRef& ref ) {
	return ref.PushRef ( *this );
}

//----------------------------------------------------------------//
// A loader that fails to run leaves package.loaded alone, so a later require
// runs it again and raises the error where the script can see it.
void VEXOLuaState::RegisterModule ( int idx, const char* name, bool autoLoad ) {

	lua_State* L = this->mState;
	// Several values are pushed below, so the loader's index and that of the package table are
	// both held as absolute positions.
	idx = this->AbsIndex ( idx );

	lua_getglobal ( L, "package" );
	if ( !lua_istable ( L, -1 )) {
		lua_pop ( L, 1 );
		return;
	}
	int package = lua_gettop ( L );

	lua_getfield ( L, package, "preload" );
	if ( lua_istable ( L, -1 )) {
		// An entry in package.preload is enough for a later require to find the loader without
		// searching for a file.
		lua_pushvalue ( L, idx );
		lua_setfield ( L, -2, name );
	}
	lua_pop ( L, 1 );

	if ( autoLoad ) {
		lua_pushvalue ( L, idx );
		// The loader gets the module name as its argument, just as require would pass it.
		lua_pushstring ( L, name );
		// If the call fails, DebugCall has already removed the loader and its argument, leaving
		// only the package table for the last pop. If it succeeds, one result lies above that
		// table.
		if ( this->DebugCall ( 1, 1 ) == 0 ) {
			lua_getfield ( L, package, "loaded" );
			if ( lua_istable ( L, -1 )) {
				lua_pushvalue ( L, -2 );
				lua_setfield ( L, -2, name );
			}
			// This removes package.loaded, or whatever was found in its place, together with the
			// loader's result.
			lua_pop ( L, 2 );
		}
	}
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
void VEXOLuaState::RegisterModule ( lua_CFunction loader, const char* name, bool autoLoad ) {
	lua_pushcfunction ( this->mState, loader );
	// The other overload copies the loader from the stack and leaves the original in place, so it
	// is popped afterwards.
	this->RegisterModule ( -1, name, autoLoad );
	lua_pop ( this->mState, 1 );
}

//----------------------------------------------------------------//
// The engine's classes are named in Lua as in C++, so the expected class is
// its demangled C++ name.
void VEXOLuaState::ReportBadCast ( int idx, const char* typeName, const std::type_info& expected ) {

	int status = 0;
	char* expectedName = abi::__cxa_demangle ( expected.name (), nullptr, nullptr, &status );
	VEXOLog ( this->mState, VEXO_BadCast_DS, this->AbsIndex ( idx ), typeName, ( status == 0 ) && expectedName ? expectedName : expected.name ());
	// The demangled name is allocated with malloc and belongs to the caller. On failure the
	// pointer is null, which free accepts.
	free ( expectedName );
}

//----------------------------------------------------------------//
// Compiles through the global "loadstring", so the chunk is named by its own
// text, then calls it with the nArgs values already on the stack. A chunk
// that does not compile is reported with the compiler's message; either way
// a failure leaves the stack as it was less the arguments.
int VEXOLuaState::Run ( const void* chunk, size_t size, int nArgs, int nResults ) {

	lua_State* L = this->mState;

	lua_getglobal ( L, "loadstring" );
	// Lua takes no null pointer, not even for no bytes: an empty chunk (such as
	// data that inflates to nothing) is an empty string.
	lua_pushlstring ( L, size ? static_cast < const char* >( chunk ) : "", size );
	// Two results are asked for because loadstring returns either a function or nil and a message.
	// On success the missing second result is filled with nil, so the function is at -2 in that
	// case too.
	int status = this->DebugCall ( 1, 2 );
	if ( status != 0 ) {
		// DebugCall has removed loadstring and the chunk, but the caller's arguments below them
		// are still there.
		lua_pop ( L, nArgs );
		return status;
	}

	if ( !lua_isfunction ( L, -2 )) {
		const char* message = lua_tostring ( L, -1 );
		fprintf ( stdout, "-- %s\n", message ? message : "chunk did not compile" );
		// The two results of loadstring go, and with them the arguments that the chunk will not be
		// called with.
		lua_pop ( L, 2 + nArgs );
		return LUA_ERRSYNTAX;
	}

	// This drops the nil that filled the message slot and leaves the function on top.
	lua_pop ( L, 1 );
	if ( nArgs ) {
		// A call needs the function below its arguments. With two arguments, a, b, f becomes f, a,
		// b.
		lua_insert ( L, -( nArgs + 1 ));
	}
	return this->DebugCall ( nArgs, nResults );
}

//----------------------------------------------------------------//
bool VEXOLuaState::TableIterNext ( int itr ) {

	lua_State* L = this->mState;
	// Only the original key is kept, to continue from. On the first step all three slots are nil,
	// and a nil key makes lua_next start at the beginning. The three slots must be on top again
	// when this is called, so a loop body has to pop whatever it pushed.
	lua_pop ( L, 2 );
	if ( !lua_istable ( L, itr )) {
		// The last slot goes here, so a false return has removed all three slots, just as when
		// lua_next reaches the end and consumes the key. A loop that is left early must pop them
		// itself.
		lua_pop ( L, 1 );
		return false;
	}
	if ( lua_next ( L, itr )) {
		// The order becomes key, key copy, value. A caller may convert the copy in place, as
		// lua_tostring does with a number, without spoiling the key that lua_next needs.
		lua_pushvalue ( L, -2 );
		lua_insert ( L, -2 );
		return true;
	}
	return false;
}

//----------------------------------------------------------------//
int VEXOLuaState::TableIterBegin ( int idx ) {
	// The absolute index is returned for use as itr, because the three slots pushed here would
	// make a relative one point elsewhere.
	idx = this->AbsIndex ( idx );
	lua_pushnil ( this->mState );
	lua_pushnil ( this->mState );
	lua_pushnil ( this->mState );
	return idx;
}

//----------------------------------------------------------------//
const char* VEXOLuaState::TypeNameOf ( int type ) {
	// Lua's own lua_typename differs in two places: it says "userdata" for light userdata as well,
	// and "thread" for a coroutine.
	switch ( type ) {
		case LUA_TNONE:				return "none";
		case LUA_TNIL:				return "nil";
		case LUA_TBOOLEAN:			return "boolean";
		case LUA_TLIGHTUSERDATA:	return "lightuserdata";
		case LUA_TNUMBER:			return "number";
		case LUA_TSTRING:			return "string";
		case LUA_TTABLE:			return "table";
		case LUA_TFUNCTION:			return "function";
		case LUA_TUSERDATA:			return "userdata";
		case LUA_TTHREAD:			return "coroutine";
	}
	return "unknown";
}

//================================================================//
// VEXOScopedLuaState
//================================================================//

//----------------------------------------------------------------//
VEXOScopedLuaState::VEXOScopedLuaState ( lua_State* L ) :
	VEXOLuaState ( L ),
	mRestoreTop ( L ? lua_gettop ( L ) : 0 ) {
}

//----------------------------------------------------------------//
VEXOScopedLuaState::VEXOScopedLuaState ( const VEXOLuaState& state ) :
	VEXOScopedLuaState ( state.mState ) {
}

//----------------------------------------------------------------//
VEXOScopedLuaState::VEXOScopedLuaState ( VEXOScopedLuaState&& other ) noexcept :
	VEXOLuaState ( other.mState ),
	mRestoreTop ( other.mRestoreTop ) {
	// With its state cleared, the moved-from object's destructor does nothing, so the stack is
	// restored once, by the new owner.
	other.mState = nullptr;
}

//----------------------------------------------------------------//
VEXOScopedLuaState::~VEXOScopedLuaState () {
	// Anything pushed during the scope is dropped, so a value that must outlive it cannot be left
	// on this stack. If the stack has sunk below the saved height, lua_settop fills it up with
	// nils.
	if ( this->mState && lua_gettop ( this->mState ) != this->mRestoreTop ) {
		lua_settop ( this->mState, this->mRestoreTop );
	}
}
