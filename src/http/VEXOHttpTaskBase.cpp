// VEXOHttpTaskBase: the request set-up, the completion step and the Lua
// methods of both HTTP transports.
#include "http/VEXOHttpTaskBase.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRuntime.h"
#include "util/VEXODataBuffer.h"
#include "util/VEXOStream.h"
#include "util/VEXOXmlParser.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// The limit is shared by all tasks of the process. StoreBody applies it to bodies kept in memory
// only; a body that goes to a script's stream is not measured against it.
uint32_t sBodyInMemoryLimit = VEXOHttpTaskBase::MAX_BODY_IN_MEMORY;

// A body cut short by a full or closed stream must not pass for the whole
// response.
const char* const STREAM_FULL = "the response body's stream is full or closed";

//----------------------------------------------------------------//
// Runs what copies a script's text into the task; false, logged, when
// memory for the copy ran out.
template < typename COPY >
bool CopyText ( lua_State* L, COPY copy ) {

	// The copy runs as a callable so that one handler covers every place where script text is
	// allocated. Only running out of memory is caught here; any other exception passes through to
	// the caller.
	try {
		copy ();
		return true;
	}
	catch ( const std::bad_alloc& ) {
		VEXOLog ( L, VEXOHttpTask_OutOfMemory_S, "the script's text" );
		return false;
	}
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_BASE ( VEXOHttpTaskBase, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// task:getResponseHeader ( name )
	static int _getResponseHeader ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "US" )

		const STLString* value = nullptr;
		// Building the key for the lookup can allocate, so the search runs inside CopyText. The
		// lambda hands back only a pointer into the map, which stays valid for the push below
		// because nothing changes the map in between. A missing header and a failed copy both
		// return no value to the script.
		if ( !CopyText ( L, [ & ] {
			auto it = self->mResponseHeaders.find ( state.GetValue < STLString >( 2, "" ));
			if ( it != self->mResponseHeaders.end ()) value = &it->second;
		})) return 0;
		if ( !value ) return 0;
		state.Push ( *value );
		return 1;
	}

	//----------------------------------------------------------------//
	// task:getSize ()
	static int _getSize ( lua_State* L ) {
		// Counts the bytes in mData, which CloseSink fills only from a memory body. After a
		// response that went to a script's stream, the size is 0.
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "U" )
		state.Push ( self->mData.GetLength ());
		return 1;
	}

	//----------------------------------------------------------------//
	// task:getString ()
	static int _getString ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "U" )

		if ( self->mData.GetLength () == 0 ) return 0;
		// A failed push returns no value, just as an empty body does, so a script can't tell the
		// two apart by the result alone.
		return state.PushStreamBytes ( self->mData, "VEXOHttpTask:getString" ) ? 1 : 0;
	}

	//----------------------------------------------------------------//
	// task:httpGet ( url [, userAgent [, verbose [, blocking ]]] )
	static int _httpGet ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "US" )

		// A refused request leaves the running one as it was.
		if ( !self->CheckIdle ( L )) return 0;
		// The URL comes first because its copy is the step that can stop the call. If it fails,
		// the verb, user agent and verbosity have not been touched yet and nothing is sent.
		if ( !CopyText ( L, [ & ] { self->SetUrl ( state.GetValue < const char* >( 2, "" )); })) return 0;
		self->SetVerb ( HTTP_GET );
		self->mBodyLost = false;	// a GET sends no body
		self->SetUserAgent ( state.GetValue < const char* >( 3, DefaultUserAgent ()));
		self->SetVerbose ( state.GetValue < bool >( 4, false ));
		// Index 1 is the task itself, so the script's fourth argument after the colon call,
		// blocking, is read at 5. Left out, it is false and the request runs asynchronously.
		self->Perform ( L, state.GetValue < bool >( 5, false ));
		return 0;
	}

	//----------------------------------------------------------------//
	// task:httpPost ( url [, data [, userAgent [, verbose [, blocking ]]]] )
	static int _httpPost ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "US" )

		if ( !self->CheckIdle ( L )) return 0;
		// Without usable data the task keeps its earlier request set-up.
		if ( state.IsType ( 3, LUA_TSTRING ) || state.GetLuaObject < VEXODataBuffer >( 3, state.IsType ( 3, LUA_TUSERDATA ))) {
			if ( !CopyText ( L, [ & ] { self->SetUrl ( state.GetValue < const char* >( 2, "" )); })) return 0;
			self->SetVerb ( HTTP_POST );
			// The condition above already established that index 3 holds a string or a data
			// buffer, so the result needs no check here.
			self->SetBodyFrom ( state, 3 );
			self->SetUserAgent ( state.GetValue < const char* >( 4, DefaultUserAgent ()));
			self->SetVerbose ( state.GetValue < bool >( 5, false ));
		}
		// This stands outside the block, so a call without usable data still sends a request, made
		// from the earlier set-up. The data argument moves blocking to index 6, one further than
		// in httpGet.
		self->Perform ( L, state.GetValue < bool >( 6, false ));
		return 0;
	}

	//----------------------------------------------------------------//
	// task:parseXml ()
	static int _parseXml ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "U" )

		if ( self->mData.GetLength () == 0 ) return 0;
		STLString text;
		// TakeText has already logged the failure, so the script just gets no document.
		if ( !self->TakeText ( L, text )) return 0;
		return VEXOXmlParser::PushDocument ( state, text );
	}

	//----------------------------------------------------------------//
	// task:performAsync ()
	static int _performAsync ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "U" )
		self->Perform ( L, false );
		return 0;
	}

	//----------------------------------------------------------------//
	// task:performSync ()
	static int _performSync ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "U" )
		self->Perform ( L, true );
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setBody ( data )
	static int _setBody ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "U" )
		if ( !self->CheckRequestChangeable ( L )) return 0;
		// The result is not needed: an argument that is neither a string nor a data buffer leaves
		// the earlier body in place.
		self->SetBodyFrom ( state, 2 );
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setCallback ( function )
	static int _setCallback ( lua_State* L ) {
		// There is no busy check because Finish reads mCallback only at completion. A function set
		// while a request runs is therefore the one called when that request ends.
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "UF" )
		self->SetLocal ( state, 2, self->mCallback );
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setCookieDst ( path ), task:setCookieSrc ( path ), task:setUrl ( url )
	template < void ( VEXOHttpTaskBase::*SET )( const char* )>
	static int _setRequestText ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "US" )
		if ( !self->CheckRequestChangeable ( L )) return 0;
		// The setter is a template argument, so three Lua methods share this body. CopyText logs
		// its own failure and there is nothing further to undo, so its result is dropped.
		CopyText ( L, [ & ] { ( self->*SET )( state.GetValue < const char* >( 2, "" )); });
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setFailOnError ( enable )
	static int _setFailOnError ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "UB" )
		if ( !self->CheckRequestChangeable ( L )) return 0;
		self->SetFailOnError ( state.GetValue < bool >( 2, true ));
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setHeader ( name [, value ] )
	// A CR or LF would let the text end the header line and inject others.
	static int _setHeader ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "US" )

		CopyText ( L, [ & ] {
			STLString name = state.GetValue < STLString >( 2, "" );
			STLString value = state.GetValue < STLString >( 3, "" );
			// A colon is refused in the name only, because it ends the name in a header line; a
			// value such as "a:b" is fine. An empty name is refused, an empty value is not. One
			// bad character drops the whole header and leaves the map as it was.
			if ( name.empty () || name.find_first_of ( "\r\n:" ) != STLString::npos || value.find_first_of ( "\r\n" ) != STLString::npos ) {
				VEXOLog ( L, VEXOHttpTask_BadHeader_S, name.c_str ());
				return;
			}
			// Setting a name again replaces its earlier value, and a call without a value stores
			// an empty one. The entry stays in the map for later requests too, as nothing here
			// removes it.
			self->mHeaderMap [ name ] = value;
		});
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setStream ( stream )
	static int _setStream ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "UU" )

		VEXOStream* stream = state.GetLuaObject < VEXOStream >( 2, false );
		// A request that has already opened its response goes on writing to the stream it started
		// with, which OpenResponse retained separately. The new stream is picked up by the next
		// OpenResponse.
		self->LuaReplace ( self->mStream, stream );
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setUserAgent ( [ text ] )
	static int _setUserAgent ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "U" )
		if ( !self->CheckRequestChangeable ( L )) return 0;
		self->SetUserAgent ( state.GetValue < const char* >( 2, DefaultUserAgent ()));
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setVerb ( verb )
	static int _setVerb ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "UN" )
		if ( !self->CheckRequestChangeable ( L )) return 0;
		int verb = state.GetValue < int >( 2, HTTP_GET );
		// A plain cast would spread negative numbers over the top of the unsigned range, -5
		// becoming 4294967291. Here each of them becomes the one value UINT32_MAX instead.
		self->SetVerb ( verb < 0 ? UINT32_MAX : ( uint32_t )verb );
		return 0;
	}

	//----------------------------------------------------------------//
	// task:setVerbose ( [ enable ] )
	static int _setVerbose ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOHttpTaskBase, "U" )
		if ( !self->CheckRequestChangeable ( L )) return 0;
		self->SetVerbose ( state.GetValue < bool >( 2, false ));
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( HTTP_DELETE ),
		VEXO_CONST ( HTTP_GET ),
		VEXO_CONST ( HTTP_HEAD ),
		VEXO_CONST ( HTTP_POST ),
		VEXO_CONST ( HTTP_PUT ),
	};

	// Get, Set and Method rows name a field or method of the task directly. Handler rows lead to
	// the functions above, for calls that check the task's state, guard a copy or take several
	// arguments.
	static constexpr VEXOLuaRow METHODS [] = {
		Get < &VEXOHttpTaskBase::mProgress >( "getProgress" ),
		Get < &VEXOHttpTaskBase::mResponseCode >( "getResponseCode" ),
		Handler ( "getResponseHeader", _getResponseHeader ),
		Handler ( "getSize", _getSize ),
		Handler ( "getString", _getString ),
		Handler ( "httpGet", _httpGet ),
		Handler ( "httpPost", _httpPost ),
		Method < &VEXOHttpTaskBase::IsBusy >( "isBusy" ),
		Handler ( "parseXml", _parseXml ),
		Handler ( "performAsync", _performAsync ),
		Handler ( "performSync", _performSync ),
		Handler ( "setBody", _setBody ),
		Handler ( "setCallback", _setCallback ),
		Handler ( "setCookieDst", _setRequestText < &VEXOHttpTaskBase::SetCookieDst > ),
		Handler ( "setCookieSrc", _setRequestText < &VEXOHttpTaskBase::SetCookieSrc > ),
		Handler ( "setFailOnError", _setFailOnError ),
		Set < &VEXOHttpTaskBase::mFollowRedirects >( "setFollowRedirects" ),
		Handler ( "setHeader", _setHeader ),
		Handler ( "setStream", _setStream ),
		Set < &VEXOHttpTaskBase::mTimeout >( "setTimeout", DEFAULT_TIMEOUT ).Signature ( "UN" ),
		Handler ( "setUrl", _setRequestText < &VEXOHttpTaskBase::SetUrl > ),
		Handler ( "setUserAgent", _setUserAgent ),
		Handler ( "setVerb", _setVerb ),
		Handler ( "setVerbose", _setVerbose ),
	};
};

//================================================================//
// VEXOHttpTaskBase
//================================================================//

//----------------------------------------------------------------//
bool VEXOHttpTaskBase::CheckIdle ( lua_State* L ) {

	// Tells whether a new request may start, and logs the refusal itself, so callers simply return
	// on false.
	if ( !this->mBusy ) return true;
	VEXOLog ( L, VEXOHttpTask_Busy_S, this->TypeName ());
	return false;
}

//----------------------------------------------------------------//
void VEXOHttpTaskBase::CloseSink ( bool keep ) {

	// With keep, a memory body becomes the response that getString, getSize and parseXml read.
	// Without it, or when the body went to a script's stream, both memory streams are emptied, so
	// a failed request leaves no partial body to read.
	if ( keep && ( this->mSink == &this->mMemStream )) {
		// Moving hands over the stored bytes instead of holding a large body twice.
		this->mData = std::move ( this->mMemStream );
	}
	else {
		this->mData.Clear ();
		this->mMemStream.Clear ();
	}
	// The sink may point at mSinkLink, so it is cleared before that link is undone.
	this->mSink = nullptr;
	this->DropSinkStream ();
}

//----------------------------------------------------------------//
bool VEXOHttpTaskBase::CopyBody ( const void* bytes, uint32_t size ) {

	this->mBody.Init ( size );
	// A buffer of another size than asked for means the allocation failed. The flag outlives this
	// call, so that Perform fails the request instead of sending it without its body; the next
	// copy that succeeds clears it.
	this->mBodyLost = this->mBody.Size () != size;
	if ( this->mBodyLost ) {
		VEXOLog ( nullptr, VEXOHttpTask_OutOfMemory_S, "the request body" );
		return false;
	}
	// An empty body may come with a null pointer, which memcpy must not be given even for zero
	// bytes.
	if ( size ) {
		memcpy ( this->mBody.Data (), bytes, size );
	}
	return true;
}

//----------------------------------------------------------------//
const char* VEXOHttpTaskBase::DefaultUserAgent () {
	return VEXO_HTTP_USER_AGENT;
}

//----------------------------------------------------------------//
uint32_t VEXOHttpTaskBase::GetBodyInMemoryLimit () {
	return sBodyInMemoryLimit;
}

//----------------------------------------------------------------//
// May destroy the stream, which the script may have let go.
void VEXOHttpTaskBase::DropSinkStream () {

	// The link is undone while the stream still exists, as the release below may be its last. The
	// member is nulled before the release, so a second call finds nothing left to give up.
	this->mSinkLink.Unlink ();
	VEXOStream* stream = this->mSinkStream;
	this->mSinkStream = nullptr;
	if ( stream ) {
		stream->Release ();
	}
}

//----------------------------------------------------------------//
void VEXOHttpTaskBase::Finish () {

	// Cleared before the callback runs, so that the callback can start the next request on this
	// same task; CheckIdle would refuse it otherwise.
	this->mBusy = false;
	if ( this->mCallback.IsEmpty ()) return;

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	// A task can complete when no Lua runtime is open; there is then nobody to call.
	if ( !runtime ) return;

	VEXOScopedLuaState state = runtime->State ();
	this->PushLocal ( state, this->mCallback );
	this->PushLuaUserdata ( state );
	state.Push ( this->mResponseCode );
	// The two arguments are the task and its response code, pushed after the function in that
	// order. No results are taken.
	state.DebugCall ( 2, 0 );
}

//----------------------------------------------------------------//
void VEXOHttpTaskBase::GetData ( void* buffer, uint32_t size ) {

	// Rewinding first makes repeated calls return the same bytes from the start. The buffer must
	// have room for size bytes.
	this->mData.Seek ( 0, SEEK_SET );
	this->mData.ReadBytes ( buffer, size );
}

//----------------------------------------------------------------//
void VEXOHttpTaskBase::LatchRelease () {

	// A release without a matching retain is ignored, so the count can't wrap below zero.
	if ( this->mLatchCount == 0 ) return;
	if ( --this->mLatchCount == 0 ) {
		this->mLatch.Clear ();
	}
	// This comes last because it may destroy the task; no member may be touched after it.
	this->Release ();
}

//----------------------------------------------------------------//
void VEXOHttpTaskBase::LatchRetain () {

	// Each latch takes a native reference, but only the first takes the strong Lua one. Two
	// retains bring the count to 2; the first release leaves 1 and the Lua reference in place, the
	// second brings 0 and clears it. The task thus survives collection even if the script drops it
	// meanwhile.
	this->Retain ();
	if ( this->mLatchCount++ == 0 ) {
		VEXOScopedLuaState state = this->PushLuaUserdata ();
		this->mLatch.SetStrongRef ( state, -1 );
	}
}

//----------------------------------------------------------------//
bool VEXOHttpTaskBase::LogSinkFailure () {

	// Returns true when storing the response was what failed, and then has logged it. False means
	// the sink recorded no failure, so the cause must lie elsewhere.
	switch ( this->mSinkFailure ) {
		case SINK_STREAM_FULL:				VEXOLog ( nullptr, VEXOHttpTask_TransportError_S, STREAM_FULL ); break;
		case SINK_OVER_LIMIT:				VEXOLog ( nullptr, VEXOHttpTask_BodyTooLarge_D, ( int )sBodyInMemoryLimit ); break;
		case SINK_OUT_OF_MEMORY:			VEXOLog ( nullptr, VEXOHttpTask_OutOfMemory_S, "the response body" ); break;
		case SINK_HEADERS_OUT_OF_MEMORY:	VEXOLog ( nullptr, VEXOHttpTask_OutOfMemory_S, "the response headers" ); break;
		default:							return false;
	}
	return true;
}

//----------------------------------------------------------------//
// A request whose body was lost fails as any other, called back with 0.
void VEXOHttpTaskBase::Perform ( lua_State* L, bool blocking ) {

	// Checked here as well as in httpGet and httpPost, since performAsync and performSync come
	// straight to this point.
	if ( !this->CheckIdle ( L )) return;
	this->mBusy = true;
	if ( this->mBodyLost ) {
		VEXOLog ( L, VEXOHttpTask_OutOfMemory_S, "the request body" );
		// Opening and closing a response without sending anything wipes the previous code, headers
		// and data, so the callback sees 0 and an empty body. The flag is cleared, so one lost
		// body fails one request.
		this->mBodyLost = false;
		this->OpenResponse ();
		this->CloseSink ( false );
		this->Finish ();
		return;
	}
	if ( blocking ) {
		this->PerformSync ();
	}
	else {
		this->PerformAsync ();
	}
}

//----------------------------------------------------------------//
// Nothing of the previous response may be taken for this one's.
void VEXOHttpTaskBase::OpenResponse () {

	this->mResponseHeaders.clear ();
	this->mResponseCode = 0;
	this->mProgress = 0.0f;
	this->mSinkFailure = SINK_OK;
	this->mData.Clear ();
	this->mMemStream.Clear ();
	// Lets go of any stream still held from before, so that the retain below is matched by exactly
	// one release.
	this->DropSinkStream ();
	// Memory is the default sink. A script's stream takes its place only if it has an underlying
	// stream at this moment; a closed one falls back to memory.
	this->mSink = &this->mMemStream;
	if ( this->mStream && this->mStream->GetStream ()) {
		// This hold is the request's own, apart from the one setStream keeps, so replacing the
		// stream during a request can't destroy the one being written.
		this->mStream->Retain ();
		this->mSinkStream = this->mStream;
		this->mSinkLink.Link ( *this->mStream );
		this->mSink = &this->mSinkLink;
	}
}

//----------------------------------------------------------------//
bool VEXOHttpTaskBase::SetBodyFrom ( VEXOLuaState& state, int idx ) {

	if ( state.IsType ( idx, LUA_TSTRING )) {
		size_t size;
		const char* bytes = lua_tolstring ( state, idx, &size );
		this->SetBody ( bytes, size > UINT32_MAX ? UINT32_MAX : ( uint32_t )size );
		return true;
	}
	VEXODataBuffer* buffer = state.GetLuaObject < VEXODataBuffer >( idx, state.IsType ( idx, LUA_TUSERDATA ));
	if ( !buffer ) return false;

	const void* bytes;
	uint32_t size;
	// The bytes are valid only between Lock and Unlock, so the body has to be set inside this
	// pair.
	buffer->Lock ( &bytes, &size );
	this->SetBody ( bytes, size );
	buffer->Unlock ();
	return true;
}

//----------------------------------------------------------------//
void VEXOHttpTaskBase::SetBodyInMemoryLimit ( uint32_t limit ) {
	// Zero restores the built-in limit; it does not mean unlimited or nothing.
	sBodyInMemoryLimit = limit ? limit : MAX_BODY_IN_MEMORY;
}

//----------------------------------------------------------------//
// The memory stream keeps what fits when memory runs out, so a short write
// to it is memory run out; to a script's stream, that stream full or closed.
bool VEXOHttpTaskBase::StoreBody ( const void* bytes, size_t length ) {

	if ( length == 0 ) return true;
	bool inMemory = this->mSink == &this->mMemStream;
	// The sum is made in 64 bits so it can't wrap and slip under the limit. A body may fill the
	// limit exactly: with a limit of 100 and 60 bytes stored, 40 more are accepted and 41 refused,
	// before any of them is written.
	if ( inMemory && (( uint64_t )this->mMemStream.GetLength () + length > sBodyInMemoryLimit )) {
		this->mSinkFailure = SINK_OVER_LIMIT;
		return false;
	}
	// The length is tested before the cast, which would otherwise shorten it silently. With no
	// sink open the bytes are refused too.
	if ( this->mSink && ( length <= UINT32_MAX ) && ( this->mSink->WriteBytes ( bytes, ( uint32_t )length ) == length )) return true;
	this->mSinkFailure = inMemory ? SINK_OUT_OF_MEMORY : SINK_STREAM_FULL;
	return false;
}

//----------------------------------------------------------------//
bool VEXOHttpTaskBase::TakeText ( lua_State* L, STLString& text ) {

	try {
		// Making the string needs a second copy of the body, which can fail for a large one even
		// though the body itself fitted. The text is then left as the caller passed it.
		text = this->mData.ToString ();
		return true;
	}
	catch ( const std::bad_alloc& ) {
		VEXOLog ( L, VEXOHttpTask_OutOfMemory_S, "the response body as a string" );
		return false;
	}
}

//----------------------------------------------------------------//
VEXOHttpTaskBase::VEXOHttpTaskBase () {

	LuaBinding::SetType ( this );
	this->mMemStream.SetChunkSize ( BODY_CHUNK_SIZE );
}

//----------------------------------------------------------------//
VEXOHttpTaskBase::~VEXOHttpTaskBase () {

	// The task can hold a stream twice: the request's native hold, dropped here, and the script's
	// through setStream, released below. Each must be given up by its own call.
	this->DropSinkStream ();
	this->LuaRelease ( this->mStream );
}
