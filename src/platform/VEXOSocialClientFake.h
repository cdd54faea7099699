// VEXOSocialClientFake: the social network's client as this platform
// simulates it. No network is reached: a login records its permissions
// and the state value it issues, and only a return URL of the client's
// own scheme carrying a state it issued signs in; graph requests and dialogs
// are recorded and answered from queues tests fill (an empty queue: a
// request fails, a dialog is not completed). The session lives in memory.
#pragma once

#include "platform/VEXORunLoop.h"
#include "platform/VEXOSocialClient.h"

#include <deque>

class VEXOSocialClientFake : public VEXOSocialClient {
public:

	struct Authorization {
		std::vector < std::string >	mPermissions;
		std::string					mState;
	};

	struct Request {
		std::string			mPath;
		VEXOPlatformValue	mParameters;
		std::string			mMethod;
	};

	struct RequestAnswer {
		bool				mFails = false;
		std::string			mBytes;
	};

	struct DialogCall {
		std::string			mName;
		VEXOPlatformValue	mParameters;
	};

	struct DialogAnswer {
		enum Kind {
			COMPLETE,			// completed with no URL
			COMPLETE_WITH_URL,	// then completed
			NOT_COMPLETE,
		};
		Kind				mKind = NOT_COMPLETE;
		std::string			mURL;
	};

	//----------------------------------------------------------------//
					VEXOSocialClientFake	( VEXORunLoop& runLoop, const std::string& appID, VEXOSocialSessionDelegate& delegate );
					~VEXOSocialClientFake	() override;

	void			Authorize				( const std::vector < std::string >& permissions ) override;
	void			Dialog					( const std::string& name, const VEXOPlatformValue& parameters, VEXOSocialDialogDelegate& delegate ) override;
	void			ExtendAccessTokenIfNeeded	() override;
	const std::string&	GetAccessToken		() const override { return this->mAccessToken; }
	const VEXOPlatformValue&	GetExpirationDate	() const override { return this->mExpirationDate; }
	void			GraphRequest			( const std::string& path, const VEXOPlatformValue& parameters, const std::string& method, VEXOSocialRequestDelegate& delegate ) override;
	bool			HandleOpenURL			( const std::string& url ) override;
	bool			IsSessionValid			() const override;
	void			Logout					() override;
	void			SetAccessToken			( const std::string& accessToken ) override { this->mAccessToken = accessToken; }
	void			SetExpirationDate		( const VEXOPlatformValue& date ) override { this->mExpirationDate = date; }

	// Seconds since 1970 now; 0: the system's clock.
	double							mNow = 0.0;
	std::string						mAppID;
	// What extending the token gives a valid session; empty: nothing.
	std::string						mExtendedToken;
	VEXOPlatformValue				mExtendedExpirationDate;

	std::vector < Authorization >	mAuthorizations;
	std::vector < Request >			mRequests;
	std::deque < RequestAnswer >	mRequestAnswers;
	std::vector < DialogCall >		mDialogs;
	std::deque < DialogAnswer >		mDialogAnswers;
	int								mExtendCalls = 0;
	int								mLogouts = 0;

private:
	double			Now						() const;

	VEXORunLoop&					mRunLoop;
	VEXOSocialSessionDelegate&		mDelegate;
	std::string						mAccessToken;
	VEXOPlatformValue				mExpirationDate;
	std::vector < std::string >		mIssuedStates;		// of logins not yet returned
};
