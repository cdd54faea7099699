// VEXOHttpTaskNSURL: an HTTP task over the platform's URL loading, the
// scripts' default transport. Asynchronous requests run on connections of
// the context's VEXOUrlMgrNSURL, whose replies reach the task on the main
// thread with the frame's deliveries; blocking ones inside performSync.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "http/VEXOHttpTaskBase.h"
#include "http/VEXOHttpTaskNSURLDelegate.h"

struct VEXOUrlRequest;
struct VEXOUrlResponse;

class VEXOHttpTaskNSURL : public VEXOHttpTaskBase {
	VEXO_LUA_CLASS
public:

	typedef VEXOUrlConnectionDelegate::Connection Connection;

	//----------------------------------------------------------------//
					VEXOHttpTaskNSURL	();
					~VEXOHttpTaskNSURL	() override;

	// Ends the request: a failed one reports code 0 and no body.
	void			Complete			( bool failed );
	Connection		GetConnection		() const { return this->mConnection; }
	// False when the sink took less than all of the bytes, or memory for
	// the headers ran out: the request is then to fail, its reason given
	// by LogSinkFailure.
	bool			OnData				( const void* bytes, size_t length );
	bool			OnResponse			( const VEXOUrlResponse& response );
	using VEXOHttpTaskBase::LogSinkFailure;

	void			PerformAsync		() override;
	void			PerformSync			() override;
	void			Reset				() override;
	void			SetBody				( const void* bytes, uint32_t size ) override;
	// The platform keeps no cookie files, sends its own user agent, never
	// fails on an error status and has no verbose output.
	void			SetCookieDst		( const char* ) override {}
	void			SetCookieSrc		( const char* ) override {}
	void			SetFailOnError		( bool ) override {}
	void			SetUrl				( const char* url ) override { this->mUrl = url; }
	void			SetUserAgent		( const char* ) override {}
	void			SetVerb				( uint32_t verb ) override { this->mVerb = verb; }
	void			SetVerbose			( bool ) override {}

private:
	uint32_t		mVerb = HTTP_GET;
	Connection		mConnection = 0;
	float			mExpectedLength = -1.0f;
	float			mReceived = 0.0f;
	VEXOHttpTaskNSURLDelegate mDelegate;

	// A body goes out with one request only.
	void			BuildRequest		( VEXOUrlRequest& request );
	void			StartResponse		();
	bool			TryBuildRequest		( VEXOUrlRequest& request );
};
