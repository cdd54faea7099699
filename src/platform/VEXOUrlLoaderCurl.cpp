// VEXOUrlLoaderCurl: one easy handle per transfer, set up from the request,
// with the response read from its header lines.
#include "platform/VEXOUrlLoaderCurl.h"

#include "platform/VEXOCurlList.h"

#include <curl/curl.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>

#include <strings.h>

namespace {

// A URL from outside input must never reach local files or other services,
// neither directly nor through a redirection.
const char* const PROTOCOLS = "http,https";
const long MAX_REDIRECTS = 20;

typedef std::chrono::steady_clock Clock;

//----------------------------------------------------------------//
// No time-out (zero, negative, not a number, or past any clock) gives a
// deadline that never comes, as libcurl takes a zero time-out.
Clock::time_point DeadlineAfter ( double seconds ) {

	const double LONGEST = 1.0e9;	// over thirty years
	if ( !( seconds > 0.0 ) || !( seconds < LONGEST )) return Clock::time_point::max ();
	return Clock::now () + std::chrono::duration_cast < Clock::duration >( std::chrono::duration < double >( seconds ));
}

//================================================================//
// CookieStore
//================================================================//
// The process's one cookie store, as the platform keeps it: every transfer
// of every loader, on whichever thread, sends the cookies that earlier
// responses set for its host and path, and adds what its own responses set.
// It lives in memory only; the cookie engine drops what has expired.
class CookieStore {
public:
	// Null when libcurl could not make the store: transfers then go
	// without cookies.
	static CURLSH*	Share				();

private:
	CURLSH*			mShare;
	// One lock per kind of data, as libcurl may hold two kinds at once.
	std::mutex		mLocks [ CURL_LOCK_DATA_LAST ];

					CookieStore			();
					~CookieStore		();

	static void		Lock				( CURL*, curl_lock_data data, curl_lock_access, void* store );
	static void		Unlock				( CURL*, curl_lock_data data, void* store );
};

//----------------------------------------------------------------//
void CookieStore::Lock ( CURL*, curl_lock_data data, curl_lock_access, void* store ) {
	(( CookieStore* )store )->mLocks [ data ].lock ();
}

//----------------------------------------------------------------//
CURLSH* CookieStore::Share () {

	static CookieStore store;
	return store.mShare;
}

//----------------------------------------------------------------//
void CookieStore::Unlock ( CURL*, curl_lock_data data, void* store ) {
	(( CookieStore* )store )->mLocks [ data ].unlock ();
}

//----------------------------------------------------------------//
CookieStore::CookieStore () :
	mShare ( curl_share_init ()) {

	if ( !this->mShare ) return;
	curl_share_setopt ( this->mShare, CURLSHOPT_LOCKFUNC, Lock );
	curl_share_setopt ( this->mShare, CURLSHOPT_UNLOCKFUNC, Unlock );
	curl_share_setopt ( this->mShare, CURLSHOPT_USERDATA, this );
	if ( curl_share_setopt ( this->mShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE ) != CURLSHE_OK ) {
		curl_share_cleanup ( this->mShare );
		this->mShare = nullptr;
	}
}

//----------------------------------------------------------------//
// Every transfer has let go of the store by the time the process ends.
CookieStore::~CookieStore () {

	if ( this->mShare ) {
		curl_share_cleanup ( this->mShare );
	}
}

//================================================================//
// CurlTransfer
//================================================================//
// Runs one request to its end on the calling thread. The response is
// announced once, before the first body bytes or, for a body-less reply, at
// the end; a redirection's own headers are dropped at the next status line.
// The request's time-out is a deadline for the whole transfer, the time its
// data sink waits included: a transfer stopped by its sink past the deadline
// ends as timed out. Its callbacks throw nothing into libcurl: memory that
// runs out for the response or its headers stops the transfer, which then
// fails with OUT_OF_MEMORY_ERROR.
class CurlTransfer {
public:
	// False stops the transfer: memory for the response ran out.
	typedef std::function < bool ( const VEXOUrlResponse& ) >	ResponseSink;
	// False stops the transfer; a sink that waits gives up at the deadline.
	typedef std::function < bool ( const char*, size_t, Clock::time_point deadline ) > DataSink;
	typedef std::function < bool () >							Canceled;

	CurlTransfer ( ResponseSink onResponse, DataSink onData, Canceled canceled ) :
		mOnResponse ( onResponse ), mOnData ( onData ), mCanceled ( canceled ) {}

	// False, with the error, when the transfer failed.
	bool			Perform				( const VEXOUrlRequest& request, std::string& error );

private:
	ResponseSink	mOnResponse;
	DataSink		mOnData;
	Canceled		mCanceled;
	VEXOUrlResponse	mResponse;
	bool			mAnnounced = false;
	bool			mOutOfMemory = false;
	CURL*			mEasy = nullptr;
	Clock::time_point mDeadline;

	// False when the response sink refused the response.
	bool			Announce			();
	// Throws std::bad_alloc when memory runs out.
	void			ReadHeader			( const char* line, size_t length );

	static size_t	HeaderCallback		( char* line, size_t size, size_t count, void* transfer );
	static int		ProgressCallback	( void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t );
	static size_t	WriteCallback		( char* bytes, size_t size, size_t count, void* transfer );
};

//----------------------------------------------------------------//
bool CurlTransfer::Announce () {

	if ( this->mAnnounced ) return true;
	long code = 0;
	curl_easy_getinfo ( this->mEasy, CURLINFO_RESPONSE_CODE, &code );
	if ( code == 0 ) return true;
	this->mResponse.mStatusCode = ( int32_t )code;
	this->mAnnounced = true;
	if ( this->mOnResponse ( this->mResponse )) return true;
	this->mOutOfMemory = true;
	return false;
}

//----------------------------------------------------------------//
// Header lines arrive whole, whatever their length.
size_t CurlTransfer::HeaderCallback ( char* line, size_t size, size_t count, void* transfer ) {

	CurlTransfer* self = ( CurlTransfer* )transfer;
	size_t length = size * count;
	try {
		self->ReadHeader ( line, length );
	}
	catch ( const std::bad_alloc& ) {
		self->mOutOfMemory = true;
		return 0;
	}
	return length;
}

//----------------------------------------------------------------//
void CurlTransfer::ReadHeader ( const char* line, size_t length ) {

	if ( length >= 5 && memcmp ( line, "HTTP/", 5 ) == 0 ) {
		this->mResponse.mHeaders.clear ();
		this->mResponse.mExpectedLength = -1;
		return;
	}
	const char* colon = ( const char* )memchr ( line, ':', length );
	if ( !colon ) return;

	std::string name ( line, colon - line );
	const char* start = colon + 1;
	const char* end = line + length;
	while ( start < end && isspace (( unsigned char )*start )) ++start;
	while ( end > start && isspace (( unsigned char )end [ -1 ])) --end;
	std::string value ( start, end - start );

	auto it = this->mResponse.mHeaders.find ( name );
	if ( it == this->mResponse.mHeaders.end ()) {
		this->mResponse.mHeaders [ name ] = value;
	}
	else {
		it->second += ", ";
		it->second += value;
	}

	if ( strcasecmp ( name.c_str (), "Content-Length" ) == 0 ) {
		// Digits only, within range; anything else announces no length.
		char* stop = nullptr;
		errno = 0;
		long long announced = strtoll ( value.c_str (), &stop, 10 );
		bool valid = !value.empty () && isdigit (( unsigned char )value [ 0 ]) && *stop == 0 && errno == 0;
		this->mResponse.mExpectedLength = valid ? ( int64_t )announced : -1;
	}
}

//----------------------------------------------------------------//
bool CurlTransfer::Perform ( const VEXOUrlRequest& request, std::string& error ) {

	this->mDeadline = DeadlineAfter ( request.mTimeout );
	this->mEasy = curl_easy_init ();
	if ( !this->mEasy ) {
		error = curl_easy_strerror ( CURLE_FAILED_INIT );
		return false;
	}
	CURL* easy = this->mEasy;
	char errorText [ CURL_ERROR_SIZE ] = "";

	VEXOCurlList list;
	bool listed = true;
	for ( const std::pair < std::string, std::string >& header : request.mHeaders ) {
		if ( !list.AppendHeader ( header.first, header.second, ";" )) {
			listed = false;
			break;
		}
	}
	curl_slist* headers = list.mHead;

	curl_easy_setopt ( easy, CURLOPT_URL, request.mUrl.c_str ());
	curl_easy_setopt ( easy, CURLOPT_ERRORBUFFER, errorText );
	curl_easy_setopt ( easy, CURLOPT_HTTPHEADER, headers );
	curl_easy_setopt ( easy, CURLOPT_CUSTOMREQUEST, request.mMethod.c_str ());
	curl_easy_setopt ( easy, CURLOPT_NOBODY, request.mMethod == "HEAD" ? 1L : 0L );
	if ( !request.mBody.empty ()) {
		curl_easy_setopt ( easy, CURLOPT_POSTFIELDSIZE_LARGE, ( curl_off_t )request.mBody.size ());
		curl_easy_setopt ( easy, CURLOPT_POSTFIELDS, request.mBody.data ());
	}
	CURLSH* cookies = CookieStore::Share ();
	if ( cookies ) {
		// The empty name turns the cookie engine on without reading a file.
		curl_easy_setopt ( easy, CURLOPT_SHARE, cookies );
		curl_easy_setopt ( easy, CURLOPT_COOKIEFILE, "" );
	}
	curl_easy_setopt ( easy, CURLOPT_FOLLOWLOCATION, 1L );
	curl_easy_setopt ( easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS );
	curl_easy_setopt ( easy, CURLOPT_PROTOCOLS_STR, PROTOCOLS );
	curl_easy_setopt ( easy, CURLOPT_REDIR_PROTOCOLS_STR, PROTOCOLS );
	curl_easy_setopt ( easy, CURLOPT_SSL_VERIFYPEER, 1L );
	curl_easy_setopt ( easy, CURLOPT_SSL_VERIFYHOST, 2L );
	curl_easy_setopt ( easy, CURLOPT_NOSIGNAL, 1L );
	curl_easy_setopt ( easy, CURLOPT_TIMEOUT_MS, this->mDeadline == Clock::time_point::max () ? 0L : ( long )std::ceil ( request.mTimeout * 1000.0 ));
	curl_easy_setopt ( easy, CURLOPT_HEADERFUNCTION, HeaderCallback );
	curl_easy_setopt ( easy, CURLOPT_HEADERDATA, this );
	curl_easy_setopt ( easy, CURLOPT_WRITEFUNCTION, WriteCallback );
	curl_easy_setopt ( easy, CURLOPT_WRITEDATA, this );
	curl_easy_setopt ( easy, CURLOPT_NOPROGRESS, 0L );
	curl_easy_setopt ( easy, CURLOPT_XFERINFOFUNCTION, ProgressCallback );
	curl_easy_setopt ( easy, CURLOPT_XFERINFODATA, this );

	CURLcode result = listed ? curl_easy_perform ( easy ) : CURLE_OUT_OF_MEMORY;
	if (( result == CURLE_WRITE_ERROR ) && ( Clock::now () >= this->mDeadline )) {
		result = CURLE_OPERATION_TIMEDOUT;
	}
	if (( result == CURLE_OK ) && !this->Announce ()) {
		result = CURLE_OUT_OF_MEMORY;
	}
	if ( result == CURLE_OUT_OF_MEMORY ) {
		this->mOutOfMemory = true;
	}
	curl_easy_cleanup ( easy );
	curl_slist_free_all ( headers );
	this->mEasy = nullptr;
	// A time-out reads as the curl task's does, whichever clock saw it.
	if ( this->mOutOfMemory ) {
		error = VEXOUrlLoader::OUT_OF_MEMORY_ERROR;
	}
	else if ( result != CURLE_OK ) {
		error = *errorText && ( result != CURLE_OPERATION_TIMEDOUT ) ? errorText : curl_easy_strerror ( result );
	}
	return ( result == CURLE_OK ) && !this->mOutOfMemory;
}

//----------------------------------------------------------------//
int CurlTransfer::ProgressCallback ( void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t ) {
	return (( CurlTransfer* )transfer )->mCanceled () ? 1 : 0;
}

//----------------------------------------------------------------//
size_t CurlTransfer::WriteCallback ( char* bytes, size_t size, size_t count, void* transfer ) {

	CurlTransfer* self = ( CurlTransfer* )transfer;
	size_t length = size * count;
	if ( !self->Announce ()) return 0;
	return self->mOnData ( bytes, length, self->mDeadline ) ? length : 0;
}

} // namespace

//================================================================//
// VEXOUrlLoader
//================================================================//

//----------------------------------------------------------------//
VEXOUrlLoader* VEXOUrlLoader::CreateCurl () {
	return new VEXOUrlLoaderCurl ();
}

//================================================================//
// VEXOUrlLoaderCurl
//================================================================//

//----------------------------------------------------------------//
void VEXOUrlLoaderCurl::Cancel ( Connection connection ) {

	auto it = this->mTransfers.find ( connection );
	if ( it != this->mTransfers.end ()) {
		this->Abandon ( *it->second );
	}
}

//----------------------------------------------------------------//
// Set under the lock, so a transfer about to wait for room cannot miss it.
void VEXOUrlLoaderCurl::Abandon ( Transfer& transfer ) {

	{
		std::lock_guard < std::mutex > lock ( this->mMutex );
		transfer.mCanceled = true;
	}
	this->mRoom.notify_all ();
}

//----------------------------------------------------------------//
// Only what was queued when the call began is delivered, each event checked
// against the transfers as they are then, since a delegate may start or
// cancel connections. A transfer that outruns the frames leaves what is past
// the call's time queued for the next, so no frame stalls on a backlog; a
// transfer that waits for room goes on once its queue is down to
// RESUME_LEVEL.
void VEXOUrlLoaderCurl::Deliver () {

	Clock::time_point start = Clock::now ();
	size_t queued;
	{
		std::lock_guard < std::mutex > lock ( this->mMutex );
		queued = this->mEvents.size ();
	}
	for ( size_t delivered = 0; delivered < queued; ++delivered ) {
		if ( delivered && ( Clock::now () - start >= DELIVERY_TIME )) break;
		Event event;
		bool roomMade = false;
		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			if ( this->mEvents.empty ()) break;
			Event& front = this->mEvents.front ();
			if ( front.mTransfer->mOpenData == &front ) {
				front.mTransfer->mOpenData = nullptr;
			}
			event = std::move ( front );
			this->mEvents.pop_front ();
			if ( event.mType == Event::DATA ) {
				size_t queued = event.mTransfer->mQueued;
				event.mTransfer->mQueued -= event.mBytes.size ();
				roomMade = ( queued > RESUME_LEVEL ) && ( event.mTransfer->mQueued <= RESUME_LEVEL );
			}
		}
		if ( roomMade ) {
			this->mRoom.notify_all ();
		}
		auto it = this->mTransfers.find ( event.mConnection );
		if ( it == this->mTransfers.end ()) continue;

		VEXOUrlConnectionDelegate* delegate = it->second->mCanceled ? nullptr : it->second->mDelegate;
		bool last = event.mType == Event::FAIL || event.mType == Event::FINISH;
		if ( last ) {
			// The event was the thread's last act.
			it->second->mThread.join ();
			this->mTransfers.erase ( it );
		}
		if ( !delegate ) continue;

		switch ( event.mType ) {
			case Event::RESPONSE:	delegate->OnResponse ( event.mConnection, event.mResponse ); break;
			case Event::DATA:		delegate->OnData ( event.mConnection, event.mBytes.data (), event.mBytes.size ()); break;
			case Event::FAIL:		delegate->OnFail ( event.mConnection, event.mBytes ); break;
			case Event::FINISH:		delegate->OnFinish ( event.mConnection ); break;
		}
	}
}

//----------------------------------------------------------------//
bool VEXOUrlLoaderCurl::PostData ( Transfer& transfer, Connection connection, const char* bytes, size_t length, Clock::time_point deadline ) {

	std::unique_lock < std::mutex > lock ( this->mMutex );
	if ( transfer.mCanceled ) return false;
	if ( !this->QueueBytes ( transfer, connection, bytes, length )) {
		transfer.mOutOfMemory = true;
		return false;
	}
	if ( transfer.mQueued <= QUEUE_LIMIT ) return true;
	auto roomOrCanceled = [ & ] { return transfer.mCanceled || ( transfer.mQueued <= RESUME_LEVEL ); };
	if ( deadline == Clock::time_point::max ()) {
		this->mRoom.wait ( lock, roomOrCanceled );
	}
	else if ( !this->mRoom.wait_until ( lock, deadline, roomOrCanceled )) {
		return false;
	}
	return !transfer.mCanceled;
}

//----------------------------------------------------------------//
bool VEXOUrlLoaderCurl::PostResponse ( Transfer& transfer, Connection connection, const VEXOUrlResponse& response ) {

	try {
		std::list < Event > event;
		event.push_back ({ connection, &transfer, Event::RESPONSE, response, std::string ()});
		std::lock_guard < std::mutex > lock ( this->mMutex );
		this->mEvents.splice ( this->mEvents.end (), event );
		return true;
	}
	catch ( const std::bad_alloc& ) {
		transfer.mOutOfMemory = true;
		return false;
	}
}

//----------------------------------------------------------------//
// The bytes join the transfer's last body event while it has room, even
// where other transfers' events came after it: nothing of this transfer's
// but body bytes follows it. A new event has room for as much as the
// transfer has received so far, up to EVENT_BYTES, so a small body takes
// little and a large one few events.
bool VEXOUrlLoaderCurl::QueueBytes ( Transfer& transfer, Connection connection, const char* bytes, size_t length ) {

	try {
		Event* last = transfer.mOpenData;
		if ( last && ( last->mBytes.capacity () - last->mBytes.size () >= length )) {
			last->mBytes.append ( bytes, length );
		}
		else {
			std::list < Event > event;
			event.push_back ({ connection, &transfer, Event::DATA, VEXOUrlResponse (), std::string ()});
			std::string& piece = event.back ().mBytes;
			try {
				piece.reserve ( std::max ( length, std::min ( EVENT_BYTES, transfer.mReceived )));
			}
			catch ( const std::bad_alloc& ) {
				piece.reserve ( length );
			}
			piece.assign ( bytes, length );
			this->mEvents.splice ( this->mEvents.end (), event );
			transfer.mOpenData = &this->mEvents.back ();
		}
	}
	catch ( const std::bad_alloc& ) {
		return false;
	}
	transfer.mQueued += length;
	transfer.mReceived += length;
	return true;
}

//----------------------------------------------------------------//
// Whatever runs out, the transfer's last report reaches the queue: it was
// made when the transfer started, and its text fits the room made for it.
void VEXOUrlLoaderCurl::Run ( Connection connection, Transfer* transfer, VEXOUrlRequest request ) {

	bool done = false;
	std::string error;
	try {
		CurlTransfer curl (
			[ this, connection, transfer ]( const VEXOUrlResponse& response ) {
				return this->PostResponse ( *transfer, connection, response );
			},
			[ this, connection, transfer ]( const char* bytes, size_t length, Clock::time_point deadline ) {
				return this->PostData ( *transfer, connection, bytes, length, deadline );
			},
			[ transfer ] { return transfer->mCanceled.load () || transfer->mOutOfMemory.load (); }
		);
		done = curl.Perform ( request, error );
	}
	catch ( const std::bad_alloc& ) {
		transfer->mOutOfMemory = true;
	}
	if ( transfer->mOutOfMemory ) done = false;

	Event& end = transfer->mEnd.front ();
	const char* text = transfer->mOutOfMemory ? OUT_OF_MEMORY_ERROR : error.c_str ();
	end.mType = done ? Event::FINISH : Event::FAIL;
	end.mBytes.assign ( text, std::min ( strlen ( text ), end.mBytes.capacity ()));
	std::lock_guard < std::mutex > lock ( this->mMutex );
	this->mEvents.splice ( this->mEvents.end (), transfer->mEnd );
}

//----------------------------------------------------------------//
// The body is kept up to the request's limit; memory that runs out for it
// fails the request as any other failure.
bool VEXOUrlLoaderCurl::SendSynchronous ( const VEXOUrlRequest& request, VEXOUrlResponse& response, std::vector < uint8_t >& data, std::string& error ) {

	response = VEXOUrlResponse ();
	data.clear ();
	bool overLimit = false;
	bool outOfMemory = false;
	bool done = false;
	try {
		CurlTransfer curl (
			[ &response ]( const VEXOUrlResponse& received ) {
				try {
					response = received;
					return true;
				}
				catch ( const std::bad_alloc& ) {
					return false;
				}
			},
			[ & ]( const char* bytes, size_t length, Clock::time_point ) {
				if ( length > request.mBodyLimit - data.size ()) {
					overLimit = true;
					return false;
				}
				try {
					data.insert ( data.end (), bytes, bytes + length );
					return true;
				}
				catch ( const std::bad_alloc& ) {
					outOfMemory = true;
					return false;
				}
			},
			[] { return false; }
		);
		done = curl.Perform ( request, error );
	}
	catch ( const std::bad_alloc& ) {
		outOfMemory = true;
	}
	if ( overLimit || outOfMemory ) {
		done = false;
		std::vector < uint8_t > ().swap ( data );
		error = overLimit ? BODY_LIMIT_ERROR : OUT_OF_MEMORY_ERROR;
	}
	return done;
}

//----------------------------------------------------------------//
// The transfer has its place in the map, and its last report, before its
// thread runs; the thread's copy of the request is made here too.
VEXOUrlLoader::Connection VEXOUrlLoaderCurl::Start ( const VEXOUrlRequest& request, VEXOUrlConnectionDelegate& delegate ) {

	Connection connection = this->mNextConnection++;
	if ( connection == NO_CONNECTION ) connection = this->mNextConnection++;

	try {
		std::unique_ptr < Transfer >& slot = this->mTransfers [ connection ];
		slot.reset ( new Transfer ());
		Transfer* running = slot.get ();
		running->mDelegate = &delegate;
		running->mEnd.push_back ({ connection, running, Event::FAIL, VEXOUrlResponse (), std::string ()});
		running->mEnd.front ().mBytes.reserve ( END_TEXT_ROOM );
		running->mThread = std::thread ( &VEXOUrlLoaderCurl::Run, this, connection, running, request );
	}
	catch ( const std::exception& ) {
		// Memory or a thread could not be had: nothing has started.
		this->mTransfers.erase ( connection );
		return NO_CONNECTION;
	}
	return connection;
}

//----------------------------------------------------------------//
VEXOUrlLoaderCurl::VEXOUrlLoaderCurl () {

	// Process-wide and idempotent; the HTTP library may have done it first.
	curl_global_init ( CURL_GLOBAL_ALL );
}

//----------------------------------------------------------------//
// A canceled transfer stops at its next progress or write callback, or
// where it waits for room.
VEXOUrlLoaderCurl::~VEXOUrlLoaderCurl () {

	for ( auto& entry : this->mTransfers ) {
		this->Abandon ( *entry.second );
	}
	for ( auto& entry : this->mTransfers ) {
		entry.second->mThread.join ();
	}
}
