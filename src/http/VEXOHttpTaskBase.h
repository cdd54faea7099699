// VEXOHttpTaskBase: what a script sets up for an HTTP request and reads back
// from it, and the Lua surface shared by every transport. The transports do
// the network work through the virtual operations.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/STLString.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMemStream.h"
#include "util/VEXOStreamLink.h"

#include <cstdint>
#include <map>

class TQStream;
class VEXOStream;

// Log messages of the HTTP tasks, registered by VXHHttpContextInit.
enum {
	VEXOHttpTask_Busy_S				= 120,
	VEXOHttpTask_BadHeader_S		= 121,
	VEXOHttpTask_TransportError_S	= 122,
	// The most bytes a body kept in memory may hold.
	VEXOHttpTask_BodyTooLarge_D		= 123,
	// What the memory was for.
	VEXOHttpTask_OutOfMemory_S		= 124,
};

class VEXOHttpTaskBase : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:

	enum {
		HTTP_GET		= 0,
		HTTP_HEAD		= 1,
		HTTP_POST		= 2,
		HTTP_PUT		= 3,
		HTTP_DELETE		= 4,
	};

	static const uint32_t DEFAULT_TIMEOUT = 15;
	// The most bytes of a response body a task keeps in memory, where the
	// script set no stream: a body past it fails its request, logged. A
	// stream set with setStream takes bodies of any size.
	static const uint32_t MAX_BODY_IN_MEMORY = 1u << 30;
	// The pieces a body kept in memory is allocated in: large enough that
	// a large body costs few allocations, small enough for many small ones.
	static const uint32_t BODY_CHUNK_SIZE = 64u << 10;

	//----------------------------------------------------------------//
					VEXOHttpTaskBase	();
					~VEXOHttpTaskBase	() override;

	// True when no request runs; false, logged, while one does.
	bool			CheckIdle			( lua_State* L );
	// True when the request's set-up may change now. A transport that reads
	// it while a request runs refuses (logged) until the request ends.
	virtual bool	CheckRequestChangeable	( lua_State* ) { return true; }
	void			Finish				();
	void			GetData				( void* buffer, uint32_t size );
	bool			IsBusy				() const { return this->mBusy; }
	void			LatchRelease		();
	void			LatchRetain			();
	// Starts a request unless one is running; the refusal is logged.
	void			Perform				( lua_State* L, bool blocking );

	virtual void	PerformAsync		() = 0;
	virtual void	PerformSync			() = 0;
	virtual void	Reset				() = 0;
	virtual void	SetBody				( const void* bytes, uint32_t size ) = 0;
	virtual void	SetCookieDst		( const char* path ) = 0;
	virtual void	SetCookieSrc		( const char* path ) = 0;
	virtual void	SetFailOnError		( bool enable ) = 0;
	virtual void	SetUrl				( const char* url ) = 0;
	virtual void	SetUserAgent		( const char* text ) = 0;
	virtual void	SetVerb				( uint32_t verb ) = 0;
	virtual void	SetVerbose			( bool enable ) = 0;

	static const char* DefaultUserAgent	();
	// The ceiling in force for bodies kept in memory; MAX_BODY_IN_MEMORY
	// unless a test lowered it.
	static uint32_t	GetBodyInMemoryLimit	();
	// For tests: a lower ceiling (0 restores MAX_BODY_IN_MEMORY).
	static void		SetBodyInMemoryLimit	( uint32_t limit );

protected:
	// Ends the response body: what went to the default sink becomes the
	// task's data, unless the request failed.
	void			CloseSink			( bool keep );
	// False, logged, when memory ran out for the copy: the request then
	// fails when it is performed rather than go without its body.
	bool			CopyBody			( const void* bytes, uint32_t size );
	// Logs why the sink stopped the request, if it did; true when it did.
	bool			LogSinkFailure		();
	// Failures of memory that is sized by the response: the request fails,
	// and LogSinkFailure says what the memory was for.
	void			NoteHeadersOutOfMemory	() { this->mSinkFailure = SINK_HEADERS_OUT_OF_MEMORY; }
	// A transport that kept the body itself saw it pass the ceiling.
	void			NoteBodyOverLimit	() { this->mSinkFailure = SINK_OVER_LIMIT; }
	// Hands body bytes to the sink; false when it took less than all of
	// them (a full or closed stream, the ceiling passed, memory run out).
	bool			StoreBody			( const void* bytes, size_t length );
	// Starts a request's response side empty: no headers, code, progress or
	// data; its body goes to the script's stream when that is open, else to
	// the default sink.
	void			OpenResponse		();

	std::map < STLString, STLString > mHeaderMap;
	STLString		mUrl;
	TQLeanArray < uint8_t > mBody;
	TQMemStream		mMemStream;
	TQStream*		mSink = nullptr;
	bool			mBusy = false;
	// The body of the last response, taken over from the default sink
	// whole: a body kept in memory is never copied when its request ends.
	TQMemStream		mData;
	bool			mFollowRedirects = false;
	float			mProgress = 0.0f;
	int32_t			mResponseCode = 0;
	std::map < STLString, STLString > mResponseHeaders;
	uint32_t		mTimeout = DEFAULT_TIMEOUT;
	VEXOStream*		mStream = nullptr;
	VEXOLuaLocal	mCallback;
	VEXOLuaRef		mLatch;
	// A callback may start the task's next request before the manager lets
	// go of the finished one, so the latch is counted.
	uint32_t		mLatchCount = 0;

private:
	enum {
		SINK_OK,
		SINK_STREAM_FULL,
		SINK_OVER_LIMIT,
		SINK_OUT_OF_MEMORY,
		SINK_HEADERS_OUT_OF_MEMORY,
	};

	// Why the running request's sink stopped it.
	uint32_t		mSinkFailure = SINK_OK;
	// The request body could not be copied: the next request fails.
	bool			mBodyLost = false;

	// The script's stream a running request writes into, held until the
	// request ends, so that a script may replace or drop it meanwhile. Once
	// that stream is closed or opened again the link takes nothing more and
	// the request fails, rather than write into what the stream became.
	VEXOStream*		mSinkStream = nullptr;
	VEXOStreamLink	mSinkLink;

	void			DropSinkStream		();
	// The body as one string; false, logged, when memory for it ran out.
	bool			TakeText			( lua_State* L, STLString& text );

	// Sets the body from the value at idx: a data buffer or a string; false
	// (nothing set) for anything else.
	bool			SetBodyFrom			( VEXOLuaState& state, int idx );
};
