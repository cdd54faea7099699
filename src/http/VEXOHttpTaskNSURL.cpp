// VEXOHttpTaskNSURL: requests built for the platform's URL loading, and the
// connection's reports.
#include "http/VEXOHttpTaskNSURL.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"
#include "http/VEXOUrlMgrNSURL.h"

#include <new>

namespace {

// Performs a task's HTTP requests through the platform's URL loader. The setters only fill fields,
// and each request is built from them when it is performed. An asynchronous one is started on a
// connection and takes its reply through OnResponse and OnData; a blocking one gets the whole
// reply at once and stores it itself. Both open the response side first and end in Complete, also
// when they fail early. The verbs stand in the order of the HTTP_ values that index them.
const char* const VERBS [] = { "GET", "HEAD", "POST", "PUT", "DELETE" };

} // namespace

//================================================================//
// VEXOHttpTaskNSURL
//================================================================//

//----------------------------------------------------------------//
// Throws std::bad_alloc when memory runs out.
void VEXOHttpTaskNSURL::BuildRequest ( VEXOUrlRequest& request ) {

	// Gives the loader the ceiling too, so that it can give up on a body that is too large;
	// PerformSync recognises that case by BODY_LIMIT_ERROR.
	request.mBodyLimit = GetBodyInMemoryLimit ();
	request.mUrl = this->mUrl;
	request.mTimeout = ( double )this->mTimeout;
	// Any other verb leaves the platform's default.
	request.mMethod = this->mVerb <= HTTP_DELETE ? VERBS [ this->mVerb ] : "GET";
	for ( auto& header : this->mHeaderMap ) {
		request.mHeaders.emplace_back ( header.first, header.second );
	}
	if ( this->mBody.Size ()) {
		// Copied before the task's own bytes are dropped, so a second request without a new
		// SetBody goes out with no body.
		request.mBody.assign ( this->mBody.Data (), this->mBody.Data () + this->mBody.Size ());
		this->mBody.Clear ();
	}
}

//----------------------------------------------------------------//
// A failed or cut transfer must not pass for a response: it reports code 0
// and keeps none of the bytes it received.
void VEXOHttpTaskNSURL::Complete ( bool failed ) {

	if ( failed ) {
		this->mResponseCode = 0;
	}
	// The sink is closed and the connection forgotten before Finish, since a callback may start
	// the next request there; clearing mConnection afterwards would wipe the new one.
	this->CloseSink ( !failed );
	this->mConnection = 0;
	this->Finish ();
}

VEXO_LUA_FACTORY ( VEXOHttpTaskNSURL, VEXOHttpTaskBase ) {
};

//----------------------------------------------------------------//
// Until the length of the body is known there is no fraction to report.
bool VEXOHttpTaskNSURL::OnData ( const void* bytes, size_t length ) {

	this->mReceived += ( float )length;
	// With 1024 bytes expected, a first piece of 256 gives 0.25. An expected length of zero or
	// less counts as unknown.
	this->mProgress = this->mExpectedLength > 0.0f ? this->mReceived / this->mExpectedLength : 0.0f;
	return this->StoreBody ( bytes, length );
}

//----------------------------------------------------------------//
bool VEXOHttpTaskNSURL::OnResponse ( const VEXOUrlResponse& response ) {

	this->mResponseCode = response.mStatusCode;
	this->mExpectedLength = ( float )response.mExpectedLength;
	try {
		for ( auto& header : response.mHeaders ) {
			// A name that comes twice keeps its last value.
			this->mResponseHeaders [ header.first ] = header.second;
		}
	}
	catch ( const std::bad_alloc& ) {
		this->NoteHeadersOutOfMemory ();
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::PerformAsync () {

	this->StartResponse ();
	VEXOUrlRequest request;
	// On false the request has already been completed, so there is nothing left to end here.
	if ( !this->TryBuildRequest ( request )) return;

	VEXOUrlMgrNSURL* urlMgr = GetGlobal < VEXOUrlMgrNSURL >();
	this->mConnection = urlMgr ? urlMgr->GetLoader ().Start ( request, this->mDelegate ) : VEXOUrlLoader::NO_CONNECTION;
	if ( this->mConnection == VEXOUrlLoader::NO_CONNECTION ) {
		VEXOLog ( nullptr, VEXOHttpTask_TransportError_S, "the connection could not be started" );
		this->Complete ( true );
		return;
	}
	// urlMgr cannot be null here: without a manager the connection is NO_CONNECTION and the branch
	// above has returned.
	urlMgr->AddConnection ( *this );
}

//----------------------------------------------------------------//
// Records no response headers and no progress.
void VEXOHttpTaskNSURL::PerformSync () {

	this->StartResponse ();
	VEXOUrlRequest request;
	if ( !this->TryBuildRequest ( request )) return;

	VEXOUrlMgrNSURL* urlMgr = GetGlobal < VEXOUrlMgrNSURL >();
	if ( !urlMgr ) {
		this->Complete ( true );
		return;
	}
	VEXOUrlResponse response;
	std::vector < uint8_t > data;
	std::string error;
	bool done = urlMgr->GetLoader ().SendSynchronous ( request, response, data, error );
	// Nothing is stored when the send failed. The status is taken over only once the whole body is
	// in the sink.
	bool stored = done && this->StoreBody ( data.data (), data.size ());
	if ( stored ) {
		this->mResponseCode = response.mStatusCode;
	}
	else if ( error == VEXOUrlLoader::BODY_LIMIT_ERROR ) {
		// Noted so that LogSinkFailure reports the ceiling passed, in place of the loader's error
		// text.
		this->NoteBodyOverLimit ();
	}
	// Logs one reason only: the sink's own if it has one, else the loader's error.
	if ( !stored && !this->LogSinkFailure ()) {
		VEXOLog ( nullptr, VEXOHttpTask_TransportError_S, error.c_str ());
	}
	this->Complete ( !stored );
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::Reset () {

	// The verb, the request headers and the timeout are not touched and hold for the next request.
	this->mBody.Clear ();
	this->mUrl.clear ();
	this->mMemStream.Clear ();
	this->mData.Clear ();
	this->mResponseHeaders.clear ();
	this->mResponseCode = 0;
	this->mSink = nullptr;
	this->mConnection = VEXOUrlLoader::NO_CONNECTION;
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::SetBody ( const void* bytes, uint32_t size ) {
	// The bytes wait in mBody until BuildRequest moves them into a request.
	this->CopyBody ( bytes, size );
}


//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::StartResponse () {

	this->OpenResponse ();
	this->mReceived = 0.0f;
	// Below zero means unknown, so progress stays 0 until OnResponse brings a length.
	this->mExpectedLength = -1.0f;
}

//----------------------------------------------------------------//
// False, logged and completed, when memory for the request ran out.
bool VEXOHttpTaskNSURL::TryBuildRequest ( VEXOUrlRequest& request ) {

	try {
		this->BuildRequest ( request );
		return true;
	}
	catch ( const std::bad_alloc& ) {
		// The body belonged to the request that failed and must not go out with the next one.
		this->mBody.Clear ();
		VEXOLog ( nullptr, VEXOHttpTask_OutOfMemory_S, "the request" );
		// Completing here lets both perform calls simply return on false.
		this->Complete ( true );
		return false;
	}
}

//----------------------------------------------------------------//
VEXOHttpTaskNSURL::VEXOHttpTaskNSURL () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOHttpTaskNSURL::~VEXOHttpTaskNSURL () {
}
