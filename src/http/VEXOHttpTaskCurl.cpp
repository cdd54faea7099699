// VEXOHttpTaskCurl: the easy handle's options, its callbacks and the end of
// each request.
#include "http/VEXOHttpTaskCurl.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"
#include "http/VEXOUrlMgrCurl.h"
#include "platform/VEXOCurlList.h"

#include <cctype>
#include <cstring>
#include <new>

namespace {

// Runs each HTTP request of a task on one libcurl easy handle. Setters write straight into the
// handle, while headers, timeouts and the redirect switch wait in fields until Prepare copies them
// in at the start of a request. Both perform calls go through Prepare, the transfer then feeds the
// header, write and progress callbacks, and Complete reads the status, closes the sink and
// finishes. Reset replaces the handle, so whatever the setters put there has to be set again after
// it. The verbs stand in the order of the HTTP_ values that index them.
const char* const VERBS [] = { "GET", "HEAD", "POST", "PUT", "DELETE" };

// A URL from outside input must never reach local files or other services,
// neither directly nor through a redirection.
const char* const PROTOCOLS = "http,https";
// Counts only when mFollowRedirects is on: the 21st redirection then ends the transfer with an
// error.
const long MAX_REDIRECTS = 20;
// What libcurl reads from the socket at once. A pump of the multi handle
// reads a bounded number of times, so with the default 16 KB a frame could
// take about 1.6 MB of a body, 100 MB a second at 60 frames; the pump's
// time bounds what a frame takes instead.
const long RECEIVE_BUFFER_SIZE = 512 * 1024;

} // namespace

//================================================================//
// VEXOHttpTaskCurl
//================================================================//

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::CheckOption ( CURLcode code ) {

	// A refused option is logged and the set-up goes on; no caller learns of it.
	if ( code != CURLE_OK ) {
		VEXOLog ( nullptr, VEXOHttpTask_TransportError_S, curl_easy_strerror ( code ));
	}
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::Clear () {

	this->mUrl.clear ();
	this->mBody.Clear ();
	this->mMemStream.Clear ();
	this->mData.Clear ();
	this->mResponseHeaders.clear ();
	this->mResponseCode = 0;
	this->mSink = nullptr;
	// The handle goes before the header list, because it holds a pointer to that list and not a
	// copy.
	if ( this->mEasy ) {
		curl_easy_cleanup ( this->mEasy );
		this->mEasy = nullptr;
	}
	if ( this->mHeaderList ) {
		curl_slist_free_all ( this->mHeaderList );
		this->mHeaderList = nullptr;
	}
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::Complete ( CURLcode result ) {

	long code = 0;
	// Only these two results report a status. A 404 under CURLOPT_FAILONERROR ends as
	// CURLE_HTTP_RETURNED_ERROR and reports 404; a timeout halfway through a 200 reports 0.
	if ( this->mEasy && ( result == CURLE_OK || result == CURLE_HTTP_RETURNED_ERROR )) {
		curl_easy_getinfo ( this->mEasy, CURLINFO_RESPONSE_CODE, &code );
	}
	this->mResponseCode = ( int32_t )code;

	// A transfer the task's own sink or header store stopped says why.
	bool stoppedHere = ( result == CURLE_WRITE_ERROR ) && this->LogSinkFailure ();
	// Memory that ran out inside libcurl or in Prepare gets its own message; a short count from
	// one of the callbacks arrives as CURLE_WRITE_ERROR instead.
	if ( result == CURLE_OUT_OF_MEMORY ) {
		VEXOLog ( nullptr, VEXOHttpTask_OutOfMemory_S, "the transfer" );
	}
	else if ( result != CURLE_OK && result != CURLE_HTTP_RETURNED_ERROR && !stoppedHere ) {
		VEXOLog ( nullptr, VEXOHttpTask_TransportError_S, curl_easy_strerror ( result ));
	}
	this->CloseSink ( result == CURLE_OK );
	// Last, since a callback may start the task's next request, which empties the response side
	// again.
	this->Finish ();
}

VEXO_LUA_FACTORY ( VEXOHttpTaskCurl, VEXOHttpTaskBase ) {
};

//----------------------------------------------------------------//
// Header lines arrive whole, whatever their length. The name keeps its
// spelling; the value loses the white space around it. Memory that runs
// out for them stops the transfer.
size_t VEXOHttpTaskCurl::HeaderCallback ( char* line, size_t size, size_t count, void* task ) {

	VEXOHttpTaskCurl* self = ( VEXOHttpTaskCurl* )task;
	size_t length = size * count;

	// The status line, such as "HTTP/1.1 200 OK", and the blank line that ends the headers have no
	// colon and are passed over. Returning the full length tells libcurl to go on.
	const char* colon = ( const char* )memchr ( line, ':', length );
	if ( !colon ) return length;

	// An exception must not unwind through libcurl's C frames, so it becomes a short count here.
	// That ends the transfer with CURLE_WRITE_ERROR, and Complete then logs the reason noted.
	try {
		self->AddResponseHeader ( line, colon, line + length );
	}
	catch ( const std::bad_alloc& ) {
		self->NoteHeadersOutOfMemory ();
		return 0;
	}
	return length;
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::AddResponseHeader ( const char* line, const char* colon, const char* end ) {

	// "Content-Type: text/html" with its line end gives the name "Content-Type" and the value
	// "text/html". A value of white space alone ends up empty, as start stops at end.
	STLString name ( line, colon - line );
	const char* start = colon + 1;
	while ( start < end && isspace (( unsigned char )*start )) ++start;
	while ( end > start && isspace (( unsigned char )end [ -1 ])) --end;
	STLString value ( start, end - start );

	auto it = this->mResponseHeaders.find ( name );
	if ( it == this->mResponseHeaders.end ()) {
		this->mResponseHeaders [ name ] = value;
	}
	else {
		// A repeated name joins its values in order of arrival: "a" and then "b" are kept as
		// "a,b".
		it->second += ",";
		it->second += value;
	}
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::Init () {

	// An existing handle keeps its options, so Reset has to call Clear first. If no handle can be
	// made, mEasy stays null, the setters skip it and Prepare fails the request.
	if ( this->mEasy ) return;
	this->mEasy = curl_easy_init ();
	if ( !this->mEasy ) return;

	CURL* easy = this->mEasy;
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_HEADERFUNCTION, HeaderCallback ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_HEADERDATA, this ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_WRITEFUNCTION, WriteCallback ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_WRITEDATA, this ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_FAILONERROR, 1L ));
	// Without this libcurl leaves out its progress calls, and ProgressCallback would not run.
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_NOPROGRESS, 0L ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_XFERINFODATA, this ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_XFERINFOFUNCTION, ProgressCallback ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_SSL_VERIFYPEER, 1L ));
	// The value 2 makes the certificate's host name match the one in the URL, on top of the check
	// of its issuer above.
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_SSL_VERIFYHOST, 2L ));
	// Zero stands for libcurl's own default; Prepare puts mConnectTimeout in its place before each
	// request.
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_CONNECTTIMEOUT, 0L ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_NOSIGNAL, 1L ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_PROTOCOLS_STR, PROTOCOLS ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_REDIR_PROTOCOLS_STR, PROTOCOLS ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS ));
	this->CheckOption ( curl_easy_setopt ( easy, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_SIZE ));
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::PerformAsync () {

	// When Prepare returns false it has already called Complete, and a second call would finish
	// the request twice.
	if ( !this->Prepare ()) return;

	VEXOUrlMgrCurl* urlMgr = GetGlobal < VEXOUrlMgrCurl >();
	if ( !urlMgr || !urlMgr->AddHandle ( *this )) {
		this->Complete ( CURLE_FAILED_INIT );
	}
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::PerformSync () {

	if ( !this->Prepare ()) return;
	// The callbacks run inside curl_easy_perform, so the response is in place and the request
	// finished when this returns.
	this->Complete ( curl_easy_perform ( this->mEasy ));
}

//----------------------------------------------------------------//
bool VEXOHttpTaskCurl::Prepare () {

	// Comes before the first possible failure, so that Complete closes a sink opened for this
	// request and no old response shows through.
	this->OpenResponse ();
	this->mPaused = false;
	if ( !this->mEasy ) {
		this->Complete ( CURLE_FAILED_INIT );
		return false;
	}

	VEXOCurlList list;
	for ( auto& header : this->mHeaderMap ) {
		if ( !list.AppendHeader ( header.first, header.second, ":" )) {
			// The partial list was not yet given to the handle, which still holds the previous
			// one; only the new nodes are freed.
			curl_slist_free_all ( list.mHead );
			this->Complete ( CURLE_OUT_OF_MEMORY );
			return false;
		}
	}
	// The handle lets go of the old list before it is freed.
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_HTTPHEADER, list.mHead ));
	if ( this->mHeaderList ) {
		curl_slist_free_all ( this->mHeaderList );
	}
	// libcurl keeps the pointer only, so the task owns the list until the next request or Clear.
	// With no headers set it is null, which takes the earlier custom headers out of the handle.
	this->mHeaderList = list.mHead;

	curl_easy_setopt ( this->mEasy, CURLOPT_CONNECTTIMEOUT, ( long )this->mConnectTimeout );
	curl_easy_setopt ( this->mEasy, CURLOPT_FOLLOWLOCATION, this->mFollowRedirects ? 1L : 0L );
	// Covers the whole transfer, connecting included: by default 10 seconds to connect within 15
	// in all. Zero would set no limit.
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_TIMEOUT, ( long )this->mTimeout ));
	return true;
}

//----------------------------------------------------------------//
// Until the length of the body is known there is no fraction to report.
int VEXOHttpTaskCurl::ProgressCallback ( void* task, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t ) {

	VEXOHttpTaskCurl* self = ( VEXOHttpTaskCurl* )task;
	// Counts the download only; the upload figures are ignored. 512 of 2048 bytes give 0.25, and
	// the clamp below keeps the result within 0 and 1.
	float progress = total > 0 ? ( float )(( double )now / ( double )total ) : 0.0f;
	self->mProgress = progress > 1.0f ? 1.0f : ( progress < 0.0f ? 0.0f : progress );
	// Any other value would make libcurl abort the transfer.
	return 0;
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::Reset () {

	this->Clear ();
	this->Init ();
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::Resume () {

	if ( !this->mPaused || !this->mEasy ) return;
	// Cleared before the call, because libcurl may run WriteCallback inside curl_easy_pause. If
	// that pauses again, clearing the flag afterwards would lose the new pause and the transfer
	// would stay stopped.
	this->mPaused = false;
	curl_easy_pause ( this->mEasy, CURLPAUSE_CONT );
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::SetBody ( const void* bytes, uint32_t size ) {

	this->CopyBody ( bytes, size );
	if ( !this->mEasy ) return;
	// Never null: a null body would make libcurl read one from standard input.
	static const char EMPTY = 0;
	// libcurl does not copy the body: mBody has to stay unchanged until the transfer ends, and
	// EMPTY is static to outlive this call.
	const void* storage = this->mBody.Size () ? ( const void* )this->mBody.Data () : &EMPTY;
	// The explicit size lets a body contain zero bytes; libcurl would otherwise measure it as a C
	// string.
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_POSTFIELDSIZE, ( long )this->mBody.Size ()));
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_POSTFIELDS, storage ));
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::SetCookieDst ( const char* path ) {

	if ( !this->mEasy ) return;
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_COOKIEFILE, path ));
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::SetCookieSrc ( const char* path ) {

	if ( !this->mEasy ) return;
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_COOKIEJAR, path ));
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::SetFailOnError ( bool enable ) {

	if ( !this->mEasy ) return;
	// When off, a 404 ends as CURLE_OK, so Complete keeps its body as well as its code.
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_FAILONERROR, enable ? 1L : 0L ));
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::SetUrl ( const char* url ) {

	if ( this->mEasy ) {
		// libcurl copies the string, so the caller's pointer need not outlive the call.
		this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_URL, url ));
	}
	this->mUrl = url;
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::SetUserAgent ( const char* text ) {

	if ( !this->mEasy ) return;
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_USERAGENT, text ));
}

//----------------------------------------------------------------//
// A GET also drops the body an earlier POST left in the handle.
void VEXOHttpTaskCurl::SetVerb ( uint32_t verb ) {

	if ( !this->mEasy ) return;
	if ( verb == HTTP_GET ) {
		this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_HTTPGET, 1L ));
	}
	// Replaces only the method's name in the request. A verb past HTTP_DELETE would index beyond
	// VERBS, so the name set before stays.
	if ( verb <= HTTP_DELETE ) {
		this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_CUSTOMREQUEST, VERBS [ verb ]));
	}
	// A HEAD response announces a length but sends no body; without this libcurl would wait for
	// one.
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_NOBODY, verb == HTTP_HEAD ? 1L : 0L ));
}

//----------------------------------------------------------------//
void VEXOHttpTaskCurl::SetVerbose ( bool enable ) {

	if ( !this->mEasy ) return;
	this->CheckOption ( curl_easy_setopt ( this->mEasy, CURLOPT_VERBOSE, enable ? 1L : 0L ));
}

//----------------------------------------------------------------//
VEXOHttpTaskCurl::VEXOHttpTaskCurl () {

	LuaBinding::SetType ( this );
	// Goes through Clear with mEasy still null, then makes the first handle.
	this->Reset ();
}

//----------------------------------------------------------------//
VEXOHttpTaskCurl::~VEXOHttpTaskCurl () {

	this->Clear ();
}

//----------------------------------------------------------------//
// A sink that takes less than all ends the transfer. Past the pump's time
// the bytes wait in libcurl, paused, for the next frame.
size_t VEXOHttpTaskCurl::WriteCallback ( char* bytes, size_t size, size_t count, void* task ) {

	VEXOHttpTaskCurl* self = ( VEXOHttpTaskCurl* )task;
	size_t length = size * count;
	// Tested before anything is stored: libcurl hands the same bytes over again after Resume, so
	// storing them here would double them.
	if ( self->mPump && self->mPump->IsPumpOver ()) {
		self->mPaused = true;
		return CURL_WRITEFUNC_PAUSE;
	}
	// Zero for a non-empty piece ends the transfer with CURLE_WRITE_ERROR, which makes Complete
	// ask LogSinkFailure for the reason.
	return self->StoreBody ( bytes, length ) ? length : 0;
}
