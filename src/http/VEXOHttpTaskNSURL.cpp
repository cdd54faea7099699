// VEXOHttpTaskNSURL: requests built for the platform's URL loading, and the
// connection's reports.
#include "http/VEXOHttpTaskNSURL.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"
#include "http/VEXOUrlMgrNSURL.h"

namespace {

const char* const VERBS [] = { "GET", "HEAD", "POST", "PUT", "DELETE" };

} // namespace

// A body cut short by a full or closed stream must not pass for the whole
// response.
const char* const VEXOHttpTaskNSURL::STORE_ERROR = "the response body's stream is full or closed";

//================================================================//
// VEXOHttpTaskNSURL
//================================================================//

//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::BuildRequest ( VEXOUrlRequest& request ) {

	request.mUrl = this->mUrl;
	request.mTimeout = ( double )this->mTimeout;
	// Any other verb leaves the platform's default.
	request.mMethod = this->mVerb <= HTTP_DELETE ? VERBS [ this->mVerb ] : "GET";
	for ( auto& header : this->mHeaderMap ) {
		request.mHeaders.emplace_back ( header.first, header.second );
	}
	if ( this->mBody.Size ()) {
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
	this->mProgress = this->mExpectedLength > 0.0f ? this->mReceived / this->mExpectedLength : 0.0f;
	return this->Store ( bytes, length );
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::OnResponse ( const VEXOUrlResponse& response ) {

	this->mResponseCode = response.mStatusCode;
	this->mExpectedLength = ( float )response.mExpectedLength;
	for ( auto& header : response.mHeaders ) {
		this->mResponseHeaders [ header.first ] = header.second;
	}
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::PerformAsync () {

	this->StartResponse ();
	VEXOUrlRequest request;
	this->BuildRequest ( request );

	VEXOUrlMgrNSURL* urlMgr = GetGlobal < VEXOUrlMgrNSURL >();
	this->mConnection = urlMgr ? urlMgr->GetLoader ().Start ( request, this->mDelegate ) : VEXOUrlLoader::NO_CONNECTION;
	if ( this->mConnection == VEXOUrlLoader::NO_CONNECTION ) {
		VEXOLog ( nullptr, VEXOHttpTask_TransportError_S, "the connection could not be started" );
		this->Complete ( true );
		return;
	}
	urlMgr->AddConnection ( *this );
}

//----------------------------------------------------------------//
// Records no response headers and no progress.
void VEXOHttpTaskNSURL::PerformSync () {

	this->StartResponse ();
	VEXOUrlRequest request;
	this->BuildRequest ( request );

	VEXOUrlMgrNSURL* urlMgr = GetGlobal < VEXOUrlMgrNSURL >();
	if ( !urlMgr ) {
		this->Complete ( true );
		return;
	}
	VEXOUrlResponse response;
	std::vector < uint8_t > data;
	std::string error;
	bool done = urlMgr->GetLoader ().SendSynchronous ( request, response, data, error );
	if ( done && !this->Store ( data.data (), data.size ())) {
		done = false;
		error = STORE_ERROR;
	}
	if ( done ) {
		this->mResponseCode = response.mStatusCode;
	}
	else {
		VEXOLog ( nullptr, VEXOHttpTask_TransportError_S, error.c_str ());
	}
	this->Complete ( !done );
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::Reset () {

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
	this->CopyBody ( bytes, size );
}

//----------------------------------------------------------------//
bool VEXOHttpTaskNSURL::Store ( const void* bytes, size_t length ) {

	if ( length == 0 ) return true;
	if ( !this->mSink || length > UINT32_MAX ) return false;
	return this->mSink->WriteBytes ( bytes, ( uint32_t )length ) == length;
}

//----------------------------------------------------------------//
void VEXOHttpTaskNSURL::StartResponse () {

	this->OpenResponse ();
	this->mReceived = 0.0f;
	this->mExpectedLength = -1.0f;
}

//----------------------------------------------------------------//
VEXOHttpTaskNSURL::VEXOHttpTaskNSURL () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOHttpTaskNSURL::~VEXOHttpTaskNSURL () {
}
