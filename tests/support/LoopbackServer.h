// A loopback HTTP server for the HTTP tests and benchmarks, one thread per
// connection, that answers by path and keeps every request's text.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

//================================================================//
// LoopbackServer
//================================================================//
// Answers by path, one thread per connection; keeps every request's text.
// Any path it does not know echoes the request, headers and all.
class LoopbackServer {
public:

	// The order matters: the address must be bound before the port can be read back, and the
	// acceptor thread starts last because it uses the listening socket at once.
	LoopbackServer () {
		this->mListener = socket ( AF_INET, SOCK_STREAM, 0 );
		int yes = 1;
		setsockopt ( this->mListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof ( yes ));
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl ( INADDR_LOOPBACK );
		bind ( this->mListener, ( sockaddr* )&address, sizeof ( address ));
		listen ( this->mListener, 64 );
		socklen_t size = sizeof ( address );
		// The address was bound with port 0, so the kernel picked a free port; this reads it back,
		// and ntohs puts it in host order for Url.
		getsockname ( this->mListener, ( sockaddr* )&address, &size );
		this->mPort = ntohs ( address.sin_port );
		this->mAcceptor = std::thread ([ this ] { this->Accept (); });
	}

	~LoopbackServer () {
		// Set before the joins, since the loops of the endless and sized replies watch it. The
		// shutdown makes a blocked accept fail, which ends the acceptor; after that mWorkers can
		// no longer grow and can be walked. A /slow reply under way still sleeps to its end first.
		this->mStopping = true;
		shutdown ( this->mListener, SHUT_RDWR );
		close ( this->mListener );
		this->mAcceptor.join ();
		for ( std::thread& worker : this->mWorkers ) worker.join ();
	}

	std::string Url ( const char* path ) const {
		return "http://127.0.0.1:" + std::to_string ( this->mPort ) + path;
	}

	// Returns a copy taken under the lock, so a test can walk it while workers add more. The order
	// is that in which requests were read in, not that of connecting.
	std::vector < std::string > Requests () {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		return this->mRequests;
	}

	int mPort = 0;

private:

	void Accept () {
		while ( !this->mStopping ) {
			int client = accept ( this->mListener, nullptr, nullptr );
			if ( client < 0 ) return;
			this->mWorkers.emplace_back ([ this, client ] { this->Serve ( client ); });
		}
	}

	// Each line in headers must bring its own line end, as the blank line follows directly; an
	// empty string is fine.
	static std::string Reply ( int code, const std::string& headers, const std::string& body ) {
		return "HTTP/1.1 " + std::to_string ( code ) + " X\r\nConnection: close\r\nContent-Length: " +
			std::to_string ( body.size ()) + "\r\n" + headers + "\r\n" + body;
	}

	void Serve ( int client ) {
		std::string request;
		char chunk [ 4096 ];
		size_t end = std::string::npos;
		// The whole text is searched each time because the blank line may be split between two
		// reads.
		while (( end = request.find ( "\r\n\r\n" )) == std::string::npos ) {
			ssize_t count = recv ( client, chunk, sizeof ( chunk ), 0 );
			if ( count <= 0 ) break;
			request.append ( chunk, count );
		}
		size_t lengthAt = request.find ( "Content-Length: " );
		if ( end != std::string::npos && lengthAt != std::string::npos ) {
			size_t length = std::stoul ( request.substr ( lengthAt + 16 ));
			// Counts from the start of the request: with the blank line at 100 and a length of 5,
			// it reads until 109 bytes are in.
			while ( request.size () < end + 4 + length ) {
				ssize_t count = recv ( client, chunk, sizeof ( chunk ), 0 );
				if ( count <= 0 ) break;
				request.append ( chunk, count );
			}
		}
		{
			// Stored before any reply goes out, so a client that has its answer finds its request
			// in Requests.
			std::lock_guard < std::mutex > lock ( this->mMutex );
			this->mRequests.push_back ( request );
		}
		// "GET /ok HTTP/1.1" becomes "/ok". A query stays in the path, so "/ok?a=1" is echoed.
		// With no blank at all, npos + 1 wraps to 0 and the whole text is kept.
		std::string path = request.substr ( request.find ( ' ' ) + 1 );
		path = path.substr ( 0, path.find ( ' ' ));

		std::string reply;
		if ( path == "/ok" ) {
			reply = Reply ( 200, "X-Spaced:   a b  \r\nX-Dup: 1\r\nX-Dup: 2\r\nX-Empty:\r\nx-lower: v\r\n", "hello" );
		}
		else if ( path == "/missing" ) {
			reply = Reply ( 404, "", "nope" );
		}
		else if ( path == "/redirect" ) {
			reply = Reply ( 302, "Location: /ok\r\n", "" );
		}
		else if ( path == "/file-redirect" ) {
			reply = Reply ( 302, "Location: file:///etc/hostname\r\n", "" );
		}
		else if ( path == "/cut" ) {
			// Promises 100 bytes but sends 5 before closing, so the client sees a transfer cut
			// short.
			reply = "HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\nshort";
		}
		else if ( path == "/slow" ) {
			std::this_thread::sleep_for ( std::chrono::milliseconds ( 2500 ));
			reply = Reply ( 200, "", "late" );
		}
		else if ( path == "/cookie" ) {
			reply = Reply ( 200,
				"Set-Cookie: flavour=oat; Path=/\r\n"
				"Set-Cookie: crumb=1; Path=/jar\r\n"
				"Set-Cookie: stale=1; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n", "set" );
		}
		else if ( path == "/cookie-clear" ) {
			reply = Reply ( 200, "Set-Cookie: flavour=gone; Path=/; Max-Age=0\r\n", "cleared" );
		}
		else if ( path == "/long-header" ) {
			reply = Reply ( 200, "X-Long: " + std::string ( 5000, 'a' ) + "\r\n", "long" );
		}
		else if ( path == "/unsized" ) {
			reply = "HTTP/1.1 200 X\r\nConnection: close\r\n\r\nno length";
		}
		else if ( path == "/zeros" ) {
			// The explicit length keeps the zero byte and the b; a plain literal would end at the
			// a.
			reply = Reply ( 200, "", std::string ( "a\0b", 3 ));
		}
		else if ( path == "/endless" ) {
			this->ServeEndless ( client );
			close ( client );
			return;
		}
		else if ( path.compare ( 0, 7, "/bytes/" ) == 0 ) {
			this->ServeBytes ( client, strtoull ( path.c_str () + 7, nullptr, 10 ));
			close ( client );
			return;
		}
		else {
			reply = Reply ( 200, "", request );
		}
		// Without MSG_NOSIGNAL, a client that has left could end the whole test process with
		// SIGPIPE.
		send ( client, reply.data (), reply.size (), MSG_NOSIGNAL );
		close ( client );
	}

	// A chunked body that goes on until the client leaves, for at most ten
	// seconds.
	void ServeEndless ( int client ) {
		std::string head = "HTTP/1.1 200 X\r\nTransfer-Encoding: chunked\r\n\r\n";
		// Chunk sizes are hexadecimal, so 10000 must match the 0x10000 bytes that follow. No
		// zero-sized chunk is ever sent, so the body has no proper end.
		std::string chunk = "10000\r\n" + std::string ( 0x10000, 'x' ) + "\r\n";
		auto end = std::chrono::steady_clock::now () + std::chrono::seconds ( 10 );
		timeval patience = { 1, 0 };	// a client that neither reads nor leaves
		setsockopt ( client, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof ( patience ));
		if ( send ( client, head.data (), head.size (), MSG_NOSIGNAL ) <= 0 ) return;
		// A send the client's patience cut short would leave the next chunk
		// starting inside this one: the body ends there instead.
		while ( !this->mStopping && std::chrono::steady_clock::now () < end ) {
			if ( send ( client, chunk.data (), chunk.size (), MSG_NOSIGNAL ) != ( ssize_t )chunk.size ()) return;
		}
	}

	// A body of the given length, sent as fast as the client takes it.
	void ServeBytes ( int client, unsigned long long length ) {
		std::string head = "HTTP/1.1 200 X\r\nConnection: close\r\nContent-Length: " + std::to_string ( length ) + "\r\n\r\n";
		std::string block ( 0x10000, 'x' );
		if ( send ( client, head.data (), head.size (), MSG_NOSIGNAL ) <= 0 ) return;
		while ( length && !this->mStopping ) {
			// A length of 70000 goes out as 65536 and then 4464, if each send takes its whole
			// piece.
			size_t piece = length < block.size () ? ( size_t )length : block.size ();
			ssize_t sent = send ( client, block.data (), piece, MSG_NOSIGNAL );
			if ( sent <= 0 ) return;
			// A short send needs no offset into the block, as all its bytes are alike.
			length -= ( unsigned long long )sent;
		}
	}

	int							mListener = -1;
	std::atomic < bool >		mStopping { false };
	std::thread					mAcceptor;
	std::vector < std::thread >	mWorkers;	// touched by the acceptor only, joined after it
	// Guards mRequests, which workers fill while the test reads it.
	std::mutex					mMutex;
	std::vector < std::string >	mRequests;
};
