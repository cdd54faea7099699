// VEXOHttpTaskCurl: an HTTP task over one libcurl easy handle that it keeps
// for its life; asynchronous requests run through the context's
// VEXOUrlMgrCurl, blocking ones inside performSync.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "http/VEXOHttpTaskBase.h"

#include <curl/curl.h>

class VEXOUrlMgrCurl;

class VEXOHttpTaskCurl : public VEXOHttpTaskBase {
	VEXO_LUA_CLASS
public:

	static const uint32_t DEFAULT_CONNECT_TIMEOUT = 10;

	//----------------------------------------------------------------//
					VEXOHttpTaskCurl	();
					~VEXOHttpTaskCurl	() override;

	// libcurl reads the handle's options, the body among them, for as long
	// as the transfer runs: none may change until it ends.
	bool			CheckRequestChangeable	( lua_State* L ) override { return this->CheckIdle ( L ); }
	// Ends the request with the transfer's result: a failed or cut transfer
	// reports code 0 and no body, an error status its code and no body.
	void			Complete			( CURLcode result );
	CURL*			GetEasy				() const { return this->mEasy; }
	// Lets a transfer the pump paused go on.
	void			Resume				();
	// The pump of the multi handle that carries the request, or null for
	// none (a blocking request is never paused).
	void			SetPump				( const VEXOUrlMgrCurl* pump ) { this->mPump = pump; }

	void			PerformAsync		() override;
	void			PerformSync			() override;
	void			Reset				() override;
	void			SetBody				( const void* bytes, uint32_t size ) override;
	void			SetCookieDst		( const char* path ) override;
	void			SetCookieSrc		( const char* path ) override;
	void			SetFailOnError		( bool enable ) override;
	void			SetUrl				( const char* url ) override;
	void			SetUserAgent		( const char* text ) override;
	void			SetVerb				( uint32_t verb ) override;
	void			SetVerbose			( bool enable ) override;

private:
	uint32_t		mConnectTimeout = DEFAULT_CONNECT_TIMEOUT;
	CURL*			mEasy = nullptr;
	curl_slist*		mHeaderList = nullptr;
	const VEXOUrlMgrCurl* mPump = nullptr;
	bool			mPaused = false;

	// Throws std::bad_alloc when memory runs out.
	void			AddResponseHeader	( const char* line, const char* colon, const char* end );
	void			CheckOption			( CURLcode code );
	void			Clear				();
	void			Init				();
	// False when the request could not be set up; it has then been completed.
	bool			Prepare				();

	static size_t	HeaderCallback		( char* line, size_t size, size_t count, void* task );
	static int		ProgressCallback	( void* task, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t );
	static size_t	WriteCallback		( char* bytes, size_t size, size_t count, void* task );
};
