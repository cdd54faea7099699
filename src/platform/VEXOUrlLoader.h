// VEXOUrlLoader: the platform's URL loading. A request goes out on a
// connection whose response, body bytes and end reach its delegate on the
// main thread, when that thread drains the loader; or it is sent
// synchronously. Redirections are followed by the loader itself, over http
// and https only. Backends: libcurl, a thread per connection, and a fake
// for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

//================================================================//
// VEXOUrlRequest
//================================================================//
struct VEXOUrlRequest {
	std::string		mUrl;
	std::string		mMethod = "GET";
	// Sent in this order.
	std::vector < std::pair < std::string, std::string > > mHeaders;
	std::vector < uint8_t > mBody;
	double			mTimeout = 60.0;	// seconds
	// The most body bytes SendSynchronous keeps; a longer body fails the
	// request with BODY_LIMIT_ERROR.
	size_t			mBodyLimit = SIZE_MAX;
};

//================================================================//
// VEXOUrlResponse
//================================================================//
struct VEXOUrlResponse {
	int32_t			mStatusCode = 0;
	// Of the last response after redirections; a name sent twice holds both
	// values, joined by ", ".
	std::map < std::string, std::string > mHeaders;
	// -1 when the response announces no length.
	int64_t			mExpectedLength = -1;
};

//================================================================//
// VEXOUrlConnectionDelegate
//================================================================//
// Hears one connection: at most one response, then its bytes, then either
// the failure or the finish, and nothing after that.
class VEXOUrlConnectionDelegate {
public:
	typedef uint32_t Connection;

	virtual void	OnData				( Connection connection, const void* bytes, size_t length ) = 0;
	virtual void	OnFail				( Connection connection, const std::string& error ) = 0;
	virtual void	OnFinish			( Connection connection ) = 0;
	virtual void	OnResponse			( Connection connection, const VEXOUrlResponse& response ) = 0;

protected:
					~VEXOUrlConnectionDelegate	() = default;
};

//================================================================//
// VEXOUrlLoader
//================================================================//
class VEXOUrlLoader {
public:
	typedef VEXOUrlConnectionDelegate::Connection Connection;
	static const Connection NO_CONNECTION = 0;
	// The error of a synchronous request whose body passed its limit.
	static constexpr const char* BODY_LIMIT_ERROR = "the response body is longer than the request may keep";
	// The error of a request whose response memory could not hold.
	static constexpr const char* OUT_OF_MEMORY_ERROR = "memory ran out for the response";

	//----------------------------------------------------------------//
	virtual			~VEXOUrlLoader		() = default;

	// The libcurl backend.
	static VEXOUrlLoader* CreateCurl	();

	// The delegate hears nothing more of the connection.
	virtual void	Cancel				( Connection connection ) = 0;
	// Calls the delegates with what their connections reported since the
	// last call, in order, or with the first part of it when a transfer has
	// run ahead by more than a share of a frame can hand over; main thread only.
	virtual void	Deliver				() = 0;
	// Blocks until the transfer ends. False, with the error, when it failed;
	// the response is then that of the last response received, if any.
	virtual bool	SendSynchronous		( const VEXOUrlRequest& request, VEXOUrlResponse& response, std::vector < uint8_t >& data, std::string& error ) = 0;
	// Starts the request; NO_CONNECTION when it cannot. The delegate must
	// outlive the connection or cancel it.
	virtual Connection Start			( const VEXOUrlRequest& request, VEXOUrlConnectionDelegate& delegate ) = 0;
};
