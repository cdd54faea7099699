// VEXODataBuffer: loading, saving and in-place transforms under the buffer's
// lock, and the Lua handlers that serve both buffers and plain strings.
#include "util/VEXODataBuffer.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQAtomicFileWriter.h"
#include "foundation/TQBase64Reader.h"
#include "foundation/TQBase64Writer.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQDeflateReader.h"
#include "foundation/TQDeflateWriter.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQHexDump.h"
#include "foundation/TQHexReader.h"
#include "foundation/TQHexWriter.h"
#include "foundation/TQMemStream.h"
#include "foundation/TQStreamReader.h"
#include "foundation/TQStreamWriter.h"
#include "util/VEXODataIOTask.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VEXOStreamCoder.h"
#include "util/VEXOTaskQueue.h"

#include <cctype>
#include <cstring>

namespace {

const uint32_t DEFAULT_HEADER_COLUMNS = 12;

//----------------------------------------------------------------//
bool DeflateStarts ( int level, int windowBits ) {
	TQMemStream scratch;
	TQDeflateWriter writer;
	writer.SetCompressionLevel ( level );
	writer.SetWindowBits ( windowBits );
	bool starts = writer.Open ( scratch );
	writer.Close ();
	return starts;
}

//----------------------------------------------------------------//
bool InflateStarts ( int windowBits ) {
	TQByteStream empty;
	TQDeflateReader reader;
	reader.SetWindowBits ( windowBits );
	bool starts = reader.Open ( empty );
	reader.Close ();
	return starts;
}

//----------------------------------------------------------------//
// The stream's bytes in one block; false, bytes untouched and failure given
// the reason, when the stream lost some of them or the block cannot be had.
bool TakeBytes ( TQMemStream& stream, TQLeanArray < unsigned char >& bytes, STLString* failure ) {

	TQLeanArray < unsigned char > taken;
	if ( stream.HasRunShort () || !taken.TryAllocate ( stream.GetLength ())) {
		if ( failure ) *failure = "the memory for its result could not be had";
		return false;
	}
	stream.Seek ( 0, SEEK_SET );
	stream.ReadBytes ( taken.Data (), taken.Size ());
	bytes = std::move ( taken );
	return true;
}

//----------------------------------------------------------------//
// The load or save task for a buffer's background method, bound to Lua and
// pushed as the method's result, with the callback at index 4. Null, with
// nothing pushed, when argument 3 is not a task thread or the data layer was
// never started in this context.
VEXODataIOTask* PushIOTask ( VEXOLuaState& state, VEXODataBuffer& buffer, uint32_t action, VEXOTaskQueue*& queue ) {

	queue = state.GetLuaObject < VEXOTaskQueue >( 3, true );
	if ( !queue || !GetGlobal < VEXOMainThreadTaskSubscriber >()) return nullptr;
	// The task, and the callback, would wait for good.
	if ( !queue->HasWorker ()) {
		VEXOLog ( state, VEXODataBuffer_QueueNotRun );
		return nullptr;
	}

	VEXODataIOTask* task = new VEXODataIOTask ();
	task->BindToLua ( state );
	task->Init ( state.GetValue < const char* >( 2, "" ), &buffer, action );
	task->SetCallback ( state, 4 );
	return task;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXODataBuffer, VEXOLockableBuffer ) {

	//----------------------------------------------------------------//
	// VEXODataBuffer.base64Decode ( text ) or buffer:base64Decode ( [ text ] )
	// VEXODataBuffer.base64Encode ( text ) or buffer:base64Encode ( [ text ] )
	// VEXODataBuffer.deflate ( text [, level [, windowBits ]] ) or buffer:deflate ( [ level [, windowBits ]] )
	// VEXODataBuffer.hexDecode ( text ) or buffer:hexDecode ( [ text ] )
	// VEXODataBuffer.hexEncode ( text ) or buffer:hexEncode ( [ text ] )
	// VEXODataBuffer.inflate ( bytes [, windowBits ] ) or buffer:inflate ( [ windowBits ] )
	template < Transform TRANSFORM >
	static int _transform ( lua_State* L ) {
		return RunTransform ( L, TRANSFORM );
	}

	//----------------------------------------------------------------//
	// buffer:clear ()
	static int _clear ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBuffer, "U" )
		if ( !self->CheckReplaceable ( L )) return 0;
		self->Clear ();
		return 0;
	}

	//----------------------------------------------------------------//
	// buffer:getSize ()
	static int _getSize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBuffer, "U" )
		uint32_t size;
		self->Lock ( nullptr, &size );
		self->Unlock ();
		state.Push ( size );
		return 1;
	}

	//----------------------------------------------------------------//
	// buffer:getString ()
	static int _getString ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBuffer, "U" )
		const void* bytes;
		uint32_t size;
		self->Lock ( &bytes, &size );
		lua_pushlstring ( state, size ? static_cast < const char* >( bytes ) : "", size );
		self->Unlock ();
		return 1;
	}

	//----------------------------------------------------------------//
	// buffer:load ( fileName [, inflateMode [, windowBits ]] )
	static int _load ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBuffer, "US" )

		const char* fileName = state.GetValue < const char* >( 2, "" );
		uint32_t inflateMode = state.GetValue < uint32_t >( 3, NO_INFLATE );
		int windowBits = state.GetValue < int >( 4, DEFAULT_WINDOW_BITS );

		STLString failure;
		bool loaded = self->CheckReplaceable ( L ) && self->LoadFile ( fileName, &failure );
		// A failed read leaves the old contents, which must not be inflated.
		if ( loaded && InflatesOnLoad ( inflateMode, fileName )) {
			self->Inflate ( windowBits, &failure );
		}
		if ( !failure.empty ()) {
			VEXOLog ( L, VEXO_FileReadError_SS, fileName, failure.c_str ());
		}
		state.Push ( loaded );
		return 1;
	}

	//----------------------------------------------------------------//
	// buffer:loadAsync ( fileName, queue, callback [, inflateMode [, inflateOnWorker [, windowBits ]]] )
	static int _loadAsync ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBuffer, "USU" )

		// A load that waited for the stream to close could hold up the worker,
		// and with it the end of the game, for good.
		if ( !self->CheckReplaceable ( L )) return 0;
		VEXOTaskQueue* queue;
		VEXODataIOTask* task = PushIOTask ( state, *self, VEXODataIOTask::LOAD, queue );
		if ( !task ) return 0;

		uint32_t inflateMode = state.GetValue < uint32_t >( 5, NO_INFLATE );
		if ( InflatesOnLoad ( inflateMode, state.GetValue < const char* >( 2, "" ))) {
			task->SetInflateOnLoad ( true, state.GetValue < bool >( 6, false ), state.GetValue < int >( 7, DEFAULT_WINDOW_BITS ));
		}
		task->Start ( *queue, *GetGlobal < VEXOMainThreadTaskSubscriber >());
		return 1;
	}

	//----------------------------------------------------------------//
	// buffer:save ( fileName )
	static int _save ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBuffer, "US" )
		const char* fileName = state.GetValue < const char* >( 2, "" );
		TQFileWriteReport report;
		bool saved = self->Save ( fileName, &report );
		VEXOLogFileWrite ( L, fileName, report );
		state.Push ( saved );
		return 1;
	}

	//----------------------------------------------------------------//
	// buffer:saveAsync ( fileName, queue, callback )
	static int _saveAsync ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBuffer, "USU" )

		VEXOTaskQueue* queue;
		VEXODataIOTask* task = PushIOTask ( state, *self, VEXODataIOTask::SAVE, queue );
		if ( !task ) return 0;

		task->Start ( *queue, *GetGlobal < VEXOMainThreadTaskSubscriber >());
		return 1;
	}

	//----------------------------------------------------------------//
	// buffer:setString ( text )
	static int _setString ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODataBuffer, "US" )
		if ( !self->CheckReplaceable ( L )) return 0;
		self->LoadLuaString ( state, 2 );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXODataBuffer.toCppHeader ( data, name [, columns ] )
	static int _toCppHeader ( lua_State* L ) {
		VEXOLuaState state ( L );

		const char* name = state.GetValue < const char* >( 2, "" );
		if ( !name [ 0 ]) return 0;
		// No column count would put every byte on one line; the default keeps
		// the header readable.
		uint32_t columns = state.GetValue < uint32_t >( 3, DEFAULT_HEADER_COLUMNS );
		if ( columns == 0 ) {
			columns = DEFAULT_HEADER_COLUMNS;
		}

		TQMemStream header;
		if ( state.IsType ( 1, LUA_TSTRING )) {
			size_t size;
			const char* bytes = lua_tolstring ( state, 1, &size );
			if ( size > UINT32_MAX ) return 0;
			TQHexDump::DumpAsCPPHeader ( header, name, bytes, ( uint32_t )size, columns );
		}
		else {
			VEXODataBuffer* buffer = state.GetLuaObject < VEXODataBuffer >( 1, true );
			if ( buffer ) {
				const void* bytes;
				uint32_t size;
				buffer->Lock ( &bytes, &size );
				TQHexDump::DumpAsCPPHeader ( header, name, bytes, size, columns );
				buffer->Unlock ();
			}
		}
		if ( header.GetLength () == 0 ) return 0;
		if ( header.HasRunShort ()) {
			VEXOLog ( L, VEXO_OutOfMemory_SS, "VEXODataBuffer.toCppHeader", "the header" );
			return 0;
		}
		return state.PushStreamBytes ( header, "VEXODataBuffer.toCppHeader" ) ? 1 : 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( FORCE_INFLATE ),
		VEXO_CONST ( INFLATE_ON_EXT ),
		VEXO_CONST ( NO_INFLATE ),
	};

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "base64Decode", _transform < BASE64_DECODE > ),
		Handler ( "base64Encode", _transform < BASE64_ENCODE > ),
		Handler ( "deflate", _transform < DEFLATE > ),
		Handler ( "hexDecode", _transform < HEX_DECODE > ),
		Handler ( "hexEncode", _transform < HEX_ENCODE > ),
		Handler ( "inflate", _transform < INFLATE > ),
		Handler ( "toCppHeader", _toCppHeader ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "base64Decode", _transform < BASE64_DECODE > ),
		Handler ( "base64Encode", _transform < BASE64_ENCODE > ),
		Handler ( "clear", _clear ),
		Handler ( "deflate", _transform < DEFLATE > ),
		Handler ( "getSize", _getSize ),
		Handler ( "getString", _getString ),
		Handler ( "hexDecode", _transform < HEX_DECODE > ),
		Handler ( "hexEncode", _transform < HEX_ENCODE > ),
		Handler ( "inflate", _transform < INFLATE > ),
		Handler ( "load", _load ),
		Handler ( "loadAsync", _loadAsync ),
		Handler ( "save", _save ),
		Handler ( "saveAsync", _saveAsync ),
		Handler ( "setString", _setString ),
	};
};

//----------------------------------------------------------------//
int VEXODataBuffer::RunTransform ( lua_State* L, Transform transform ) {

	VEXOLuaState state ( L );

	// A coder zlib will not start would code nothing: the string form would
	// give nothing back and the buffer form would lose the buffer's bytes.
	// Both forms take the settings from argument 2 on.
	bool starts =
		( transform == DEFLATE ) ? DeflateStarts ( state.GetValue < int >( 2, DEFAULT_COMPRESSION_LEVEL ), state.GetValue < int >( 3, DEFAULT_WINDOW_BITS )) :
		( transform == INFLATE ) ? InflateStarts ( state.GetValue < int >( 2, DEFAULT_WINDOW_BITS )) :
		true;
	if ( !starts ) {
		VEXOLog ( L, VEXODeflate_SettingsRefused );
		return 0;
	}

	if ( state.IsType ( 1, LUA_TSTRING )) {
		bool pushed = false;
		switch ( transform ) {
			case BASE64_DECODE:	pushed = state.Base64Decode ( 1 ); break;
			case BASE64_ENCODE:	pushed = state.Base64Encode ( 1 ); break;
			case DEFLATE:		pushed = state.Deflate ( 1, state.GetValue < int >( 2, DEFAULT_COMPRESSION_LEVEL ), state.GetValue < int >( 3, DEFAULT_WINDOW_BITS )); break;
			case HEX_DECODE:	pushed = state.HexDecode ( 1 ); break;
			case HEX_ENCODE:	pushed = state.HexEncode ( 1 ); break;
			case INFLATE:		pushed = state.Inflate ( 1, state.GetValue < int >( 2, DEFAULT_WINDOW_BITS )); break;
		}
		return pushed ? 1 : 0;
	}

	VEXODataBuffer* self = state.GetLuaObject < VEXODataBuffer >( 1, true );
	if ( !self || !self->CheckReplaceable ( L )) return 0;

	// The codecs that take a text load it first; between the two steps
	// another thread's operation on the buffer may run.
	bool takesText = transform != DEFLATE && transform != INFLATE;
	if ( takesText && state.IsType ( 2, LUA_TSTRING ) && !self->LoadLuaString ( state, 2 )) return 0;

	STLString failure;
	switch ( transform ) {
		case BASE64_DECODE: {
			TQBase64Reader reader;
			self->Decode ( reader, &failure );
			break;
		}
		case BASE64_ENCODE: {
			TQBase64Writer writer;
			self->Encode ( writer, &failure );
			break;
		}
		case DEFLATE: {
			TQDeflateWriter writer;
			writer.SetCompressionLevel ( state.GetValue < int >( 2, DEFAULT_COMPRESSION_LEVEL ));
			writer.SetWindowBits ( state.GetValue < int >( 3, DEFAULT_WINDOW_BITS ));
			self->Encode ( writer, &failure );
			break;
		}
		case HEX_DECODE: {
			TQHexReader reader;
			self->Decode ( reader, &failure );
			break;
		}
		case HEX_ENCODE: {
			TQHexWriter writer;
			self->Encode ( writer, &failure );
			break;
		}
		case INFLATE:
			self->Inflate ( state.GetValue < int >( 2, DEFAULT_WINDOW_BITS ), &failure );
			break;
	}
	if ( !failure.empty ()) {
		VEXOLog ( L, VEXO_ParserError_SS, "VEXODataBuffer", ( failure + ", so the buffer keeps its contents" ).c_str ());
	}
	return 0;
}

//================================================================//
// VEXODataBuffer
//================================================================//

//----------------------------------------------------------------//
void VEXODataBuffer::AddStreamHold ( void** bytes, uint32_t* size ) {

	VEXOMutex::Scope lock ( this->mMutex );
	++this->mStreamHolds;
	*bytes = this->mBytes.Data ();
	*size = this->mBytes.Size ();
}

//----------------------------------------------------------------//
bool VEXODataBuffer::CheckReplaceable ( lua_State* L ) {

	uint32_t holds;
	{
		VEXOMutex::Scope lock ( this->mMutex );
		holds = this->mStreamHolds;
	}
	if ( holds == 0 ) return true;
	VEXOLog ( L, VEXO_ParserError_SS, "VEXODataBuffer", "an open VEXODataBufferStream holds the buffer, so its contents were left as they were" );
	return false;
}

//----------------------------------------------------------------//
bool VEXODataBuffer::Clear () {

	VEXOMutex::Scope lock ( this->mMutex );
	if ( this->mStreamHolds ) return false;
	this->mBytes.Clear ();
	return true;
}

//----------------------------------------------------------------//
bool VEXODataBuffer::Decode ( TQStreamReader& reader, STLString* failure ) {

	VEXOMutex::Scope lock ( this->mMutex );
	if ( this->mStreamHolds ) return false;

	// The reader works on the buffer's own block; only the result is copied.
	TQByteStream source;
	source.SetBuffer ( this->mBytes.Data (), this->mBytes.Size ());
	TQMemStream result;
	bool ok = reader.Open ( source );
	if ( ok ) {
		result.WriteStream ( reader );
		ok = !reader.HasError ();
		reader.Close ();
	}
	// Partial output is no use to anyone, and replacing the input by it would
	// lose the only copy of the data that failed.
	if ( !ok ) return false;
	return TakeBytes ( result, this->mBytes, failure );
}

//----------------------------------------------------------------//
bool VEXODataBuffer::Encode ( TQStreamWriter& writer, STLString* failure ) {

	VEXOMutex::Scope lock ( this->mMutex );
	if ( this->mStreamHolds ) return false;

	// A writer that cannot start would replace the bytes by nothing.
	TQMemStream result;
	if ( !writer.Open ( result )) return false;
	writer.WriteBytes ( this->mBytes.Data (), this->mBytes.Size ());
	// Closing writes the padding or the compressed tail.
	writer.Close ();
	return TakeBytes ( result, this->mBytes, failure );
}

//----------------------------------------------------------------//
bool VEXODataBuffer::Inflate ( int windowBits, STLString* failure ) {

	TQDeflateReader reader;
	reader.SetWindowBits ( windowBits );
	return this->Decode ( reader, failure );
}

//----------------------------------------------------------------//
bool VEXODataBuffer::InflatesOnLoad ( uint32_t inflateMode, const char* fileName ) {

	if ( inflateMode == NO_INFLATE ) return false;
	return inflateMode == FORCE_INFLATE || IsCompressedName ( fileName );
}

//----------------------------------------------------------------//
bool VEXODataBuffer::IsCompressedName ( const char* fileName ) {

	size_t length = fileName ? strlen ( fileName ) : 0;
	if ( length < 4 ) return false;

	char tail [ 5 ];
	for ( size_t i = 0; i < 4; ++i ) {
		tail [ i ] = ( char )tolower (( unsigned char )fileName [ length - 4 + i ]);
	}
	tail [ 4 ] = 0;
	return strcmp ( tail, ".zip" ) == 0 || strcmp ( tail + 1, ".gz" ) == 0;
}

//----------------------------------------------------------------//
bool VEXODataBuffer::Load ( const void* bytes, uint32_t size ) {

	TQLeanArray < unsigned char > copy;
	if ( !copy.TryAllocate ( bytes ? size : 0 )) return false;
	if ( copy.Size ()) {
		memcpy ( copy.Data (), bytes, copy.Size ());
	}
	return this->Replace ( copy );
}

//----------------------------------------------------------------//
bool VEXODataBuffer::LoadLuaString ( VEXOLuaState& state, int idx ) {

	size_t size;
	const char* text = lua_tolstring ( state, idx, &size );
	if ( size >= TQStream::UNKNOWN_SIZE ) {
		VEXOLog ( state, VEXO_ParserError_SS, "VEXODataBuffer", "a string longer than a buffer's 32-bit size was refused, so the buffer keeps its contents" );
		return false;
	}
	TQLeanArray < unsigned char > copy;
	if ( !copy.TryAllocate (( uint32_t )size )) {
		STLString what;
		what.write ( "a copy of a string of %zu bytes", size );
		VEXOLog ( state, VEXO_OutOfMemory_SS, "VEXODataBuffer", what.c_str ());
		return false;
	}
	if ( size ) memcpy ( copy.Data (), text, size );
	return this->Replace ( copy );
}

//----------------------------------------------------------------//
bool VEXODataBuffer::LoadFile ( const char* fileName, STLString* failure ) {

	if ( !fileName || !fileName [ 0 ]) return false;
	// The file goes straight into the storage the buffer then keeps.
	TQLeanArray < unsigned char > bytes;
	return TQFileStream::LoadWhole ( fileName, bytes, failure ) && this->Replace ( bytes );
}

//----------------------------------------------------------------//
void VEXODataBuffer::Lock ( const void** bytes, uint32_t* size ) {

	this->mMutex.Lock ();
	if ( bytes ) *bytes = this->mBytes.Data ();
	if ( size ) *size = this->mBytes.Size ();
}

//----------------------------------------------------------------//
void VEXODataBuffer::RemoveStreamHold () {

	VEXOMutex::Scope lock ( this->mMutex );
	if ( this->mStreamHolds ) --this->mStreamHolds;
}

//----------------------------------------------------------------//
bool VEXODataBuffer::Replace ( TQLeanArray < unsigned char >& bytes ) {

	VEXOMutex::Scope lock ( this->mMutex );
	if ( this->mStreamHolds ) return false;
	this->mBytes = std::move ( bytes );
	return true;
}

//----------------------------------------------------------------//
// The lock is held while the bytes are written, so a buffer saved in the
// background is never changed half-way; the flush to the disk and the
// rename need it no more.
bool VEXODataBuffer::Save ( const char* fileName, TQFileWriteReport* report ) {

	TQAtomicFileWriter file;
	if ( file.Open ( fileName )) {
		VEXOMutex::Scope lock ( this->mMutex );
		file.WriteBytes ( this->mBytes.Data (), this->mBytes.Size ());
	}
	bool saved = file.Commit ();
	if ( report ) *report = file.GetReport ();
	return saved;
}

//----------------------------------------------------------------//
void VEXODataBuffer::Unlock () {

	this->mMutex.Unlock ();
}

//----------------------------------------------------------------//
VEXODataBuffer::VEXODataBuffer () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXODataBuffer::~VEXODataBuffer () {
}
