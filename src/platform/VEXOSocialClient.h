// VEXOSocialClient: the social network's client, reached through this one
// facade: the session (sign-in through the network's login page, which
// comes back as a URL opened with the application; the access token and
// its expiry date), requests to the network's graph and its dialogs. The
// delegates hear every answer in a later pass of the run loop. The client
// keeps its delegates' addresses: they outlive it.
#pragma once

#include "platform/VEXOPlatformValue.h"

#include <string>
#include <vector>

//================================================================//
// VEXOSocialSessionDelegate
//================================================================//
class VEXOSocialSessionDelegate {
public:
	virtual void	DidExtendToken			( const std::string& accessToken, const VEXOPlatformValue& expirationDate ) = 0;
	virtual void	DidLogin				() = 0;
	virtual void	DidLogout				() = 0;
	virtual void	DidNotLogin				( bool cancelled ) = 0;
	virtual void	SessionInvalidated		() = 0;

protected:
					~VEXOSocialSessionDelegate	() = default;
};

//================================================================//
// VEXOSocialRequestDelegate
//================================================================//
class VEXOSocialRequestDelegate {
public:
	virtual void	DidFail					( const VEXOPlatformValue& error ) = 0;
	virtual void	DidLoadRawResponse		( const std::string& bytes ) = 0;

protected:
					~VEXOSocialRequestDelegate	() = default;
};

//================================================================//
// VEXOSocialDialogDelegate
//================================================================//
class VEXOSocialDialogDelegate {
public:
	virtual void	DidComplete				() = 0;
	virtual void	DidCompleteWithURL		( const std::string& url ) = 0;
	virtual void	DidNotComplete			() = 0;

protected:
					~VEXOSocialDialogDelegate	() = default;
};

//================================================================//
// VEXOSocialClient
//================================================================//
class VEXOSocialClient {
public:

	//----------------------------------------------------------------//
	virtual			~VEXOSocialClient		() = default;

	// Opens the login page asking for the permissions (none: the basic ones).
	virtual void	Authorize				( const std::vector < std::string >& permissions ) = 0;
	virtual void	Dialog					( const std::string& name, const VEXOPlatformValue& parameters, VEXOSocialDialogDelegate& delegate ) = 0;
	virtual void	ExtendAccessTokenIfNeeded	() = 0;
	virtual const std::string&	GetAccessToken	() const = 0;
	// A DATE, or NONE.
	virtual const VEXOPlatformValue&	GetExpirationDate	() const = 0;
	virtual void	GraphRequest			( const std::string& path, const VEXOPlatformValue& parameters, const std::string& method, VEXOSocialRequestDelegate& delegate ) = 0;
	// True when the URL is the return of a login this client started.
	virtual bool	HandleOpenURL			( const std::string& url ) = 0;
	virtual bool	IsSessionValid			() const = 0;
	virtual void	Logout					() = 0;
	virtual void	SetAccessToken			( const std::string& accessToken ) = 0;
	virtual void	SetExpirationDate		( const VEXOPlatformValue& date ) = 0;
};
