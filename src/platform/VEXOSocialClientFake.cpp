// VEXOSocialClientFake: the session, the login's return URL and the
// recorded requests and dialogs.
#include "platform/VEXOSocialClientFake.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

// The date a token that never expires carries.
const double DISTANT_FUTURE = 64092211200.0;

//----------------------------------------------------------------//
std::string Lowered ( std::string text ) {

	// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
	// above 0x7f would be where char is signed.
	std::transform ( text.begin (), text.end (), text.begin (), []( unsigned char c ) { return ( char )tolower ( c ); });
	return text;
}

//----------------------------------------------------------------//
// '+' is a space, as forms write it; a broken escape stays as it is.
std::string PercentDecoded ( const std::string& text ) {

	std::string decoded;
	for ( size_t i = 0; i < text.size (); ++i ) {
		char c = text [ i ];
		// Both digits must exist and be hex before they are read: "%41" becomes "A", while "%4" at
		// the end of the text is copied through unchanged.
		if ( c == '%' && i + 2 < text.size () && isxdigit (( unsigned char )text [ i + 1 ]) && isxdigit (( unsigned char )text [ i + 2 ])) {
			decoded += ( char )strtol ( text.substr ( i + 1, 2 ).c_str (), nullptr, 16 );
			i += 2;
		}
		else {
			decoded += c == '+' ? ' ' : c;
		}
	}
	return decoded;
}

//----------------------------------------------------------------//
// The pairs of a URL's fragment, or of its query when it has no fragment.
std::vector < std::pair < std::string, std::string > > ReturnParameters ( const std::string& url ) {

	size_t start = url.find ( '#' );
	if ( start == std::string::npos ) {
		start = url.find ( '?' );
	}
	std::vector < std::pair < std::string, std::string > > pairs;
	if ( start == std::string::npos ) return pairs;

	std::string text = url.substr ( start + 1 );
	size_t begin = 0;
	// The last pass sets begin to size + 1, which ends the loop. For "a&" begin reaches 2, the
	// size itself, where substr still gives an empty pair that is then skipped.
	while ( begin <= text.size ()) {
		size_t end = text.find ( '&', begin );
		if ( end == std::string::npos ) end = text.size ();
		std::string pair = text.substr ( begin, end - begin );
		size_t equals = pair.find ( '=' );
		if ( !pair.empty ()) {
			// Decoding comes after splitting, so an escaped "%26" or "%3D" stays inside its value.
			// Only the first '=' separates: "a=b=c" gives a and "b=c", and a bare "a" gets an
			// empty value.
			pairs.emplace_back ( PercentDecoded ( pair.substr ( 0, equals )), equals == std::string::npos ? std::string () : PercentDecoded ( pair.substr ( equals + 1 )));
		}
		begin = end + 1;
	}
	return pairs;
}

//----------------------------------------------------------------//
// 128 bits no other application can guess.
std::string NewState () {

	std::random_device device;
	static const char digits [] = "0123456789abcdef";
	std::string state;
	for ( int i = 0; i < 4; ++i ) {
		uint32_t bits = device ();
		// Each 32-bit draw gives eight digits, lowest four bits first, so four draws make a state
		// of 32 characters.
		for ( int j = 0; j < 8; ++j, bits >>= 4 ) {
			state += digits [ bits & 0xf ];
		}
	}
	return state;
}

} // namespace

//----------------------------------------------------------------//
void VEXOSocialClientFake::Authorize ( const std::vector < std::string >& permissions ) {

	Authorization authorization;
	authorization.mPermissions = permissions;
	authorization.mState = NewState ();
	// The state is kept twice: the entry in mAuthorizations stays as a record, while this one is
	// used up by HandleOpenURL or dropped by Logout.
	this->mIssuedStates.push_back ( authorization.mState );
	this->mAuthorizations.push_back ( authorization );
}

//----------------------------------------------------------------//
// Each delegate call is the last thing its task does: the delegate may end
// this client.
void VEXOSocialClientFake::Dialog ( const std::string& name, const VEXOPlatformValue& parameters, VEXOSocialDialogDelegate& delegate ) {

	this->mDialogs.push_back ({ name, parameters });
	DialogAnswer answer;
	if ( !this->mDialogAnswers.empty ()) {
		answer = this->mDialogAnswers.front ();
		this->mDialogAnswers.pop_front ();
	}
	// The tasks hold only the delegate's address, so the delegate must live until they have run or
	// this client is gone.
	VEXOSocialDialogDelegate* target = &delegate;
	switch ( answer.mKind ) {
		case DialogAnswer::COMPLETE:
			this->mRunLoop.Post ([ target ]() { target->DidComplete (); }, 0.0, this );
			break;
		case DialogAnswer::COMPLETE_WITH_URL:
			// The URL and the completion are separate tasks, both owned by this client. If the
			// delegate destroys the client on hearing the URL, the destructor cancels the second.
			this->mRunLoop.Post ([ target, answer ]() { target->DidCompleteWithURL ( answer.mURL ); }, 0.0, this );
			this->mRunLoop.Post ([ target ]() { target->DidComplete (); }, 0.0, this );
			break;
		case DialogAnswer::NOT_COMPLETE:
			this->mRunLoop.Post ([ target ]() { target->DidNotComplete (); }, 0.0, this );
			break;
	}
}

//----------------------------------------------------------------//
void VEXOSocialClientFake::ExtendAccessTokenIfNeeded () {

	++this->mExtendCalls;
	// The call is counted above even when nothing is extended. An expired session is not revived
	// here: it keeps its old token and the delegate hears nothing.
	if ( !this->IsSessionValid () || this->mExtendedToken.empty ()) return;

	this->mAccessToken = this->mExtendedToken;
	this->mExpirationDate = this->mExtendedExpirationDate;
	VEXOSocialSessionDelegate* delegate = &this->mDelegate;
	// The task carries copies, so a Logout or a new token before it runs does not change what the
	// delegate is told.
	std::string token = this->mAccessToken;
	VEXOPlatformValue date = this->mExpirationDate;
	this->mRunLoop.Post ([ delegate, token, date ]() { delegate->DidExtendToken ( token, date ); }, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOSocialClientFake::GraphRequest ( const std::string& path, const VEXOPlatformValue& parameters, const std::string& method, VEXOSocialRequestDelegate& delegate ) {

	this->mRequests.push_back ({ path, parameters, method });
	RequestAnswer answer;
	// A RequestAnswer succeeds by default, so failure has to be set here for the empty queue. A
	// queued answer replaces the whole struct, this flag included.
	answer.mFails = true;
	if ( !this->mRequestAnswers.empty ()) {
		answer = this->mRequestAnswers.front ();
		this->mRequestAnswers.pop_front ();
	}
	VEXOSocialRequestDelegate* target = &delegate;
	if ( answer.mFails ) {
		this->mRunLoop.Post ([ target ]() { target->DidFail ( VEXOPlatformValue::Error ( "The social network is not reachable" )); }, 0.0, this );
	}
	else {
		this->mRunLoop.Post ([ target, answer ]() { target->DidLoadRawResponse ( answer.mBytes ); }, 0.0, this );
	}
}

//----------------------------------------------------------------//
// Any application can open a URL of any scheme, so a return is taken only
// in the client's own scheme and with the state of a login it started,
// each state once.
bool VEXOSocialClientFake::HandleOpenURL ( const std::string& url ) {

	size_t colon = url.find ( ':' );
	// The scheme is compared without regard to case: with the ID "12Ab", a URL starting "FB12ab:"
	// is accepted. A URL refused here changes nothing in the client.
	if ( colon == std::string::npos || Lowered ( url.substr ( 0, colon )) != Lowered ( "fb" + this->mAppID )) return false;

	std::vector < std::pair < std::string, std::string > > parameters = ReturnParameters ( url );
	auto value = [ &parameters ]( const char* key ) -> const std::string* {
		for ( const auto& pair : parameters ) {
			// The first pair with the key wins when a key is repeated. The pointer returned leads
			// into parameters, so it is good only within this call.
			if ( pair.first == key ) return &pair.second;
		}
		return nullptr;
	};

	const std::string* state = value ( "state" );
	// A return without a state is treated like one with an unknown state, and both are refused
	// before any token is looked at.
	auto issued = state ? std::find ( this->mIssuedStates.begin (), this->mIssuedStates.end (), *state ) : this->mIssuedStates.end ();
	if ( issued == this->mIssuedStates.end ()) return false;
	// The state is used up before the outcome is known, so a denied login spends it too, and
	// opening the same URL again returns false.
	this->mIssuedStates.erase ( issued );

	VEXOSocialSessionDelegate* delegate = &this->mDelegate;
	const std::string* token = value ( "access_token" );
	if ( !token || token->empty ()) {
		const std::string* reason = value ( "error_reason" );
		// Only this exact reason counts as the user's own cancelling; another reason, or none,
		// reports a failed login with cancelled false.
		bool cancelled = reason && *reason == "user_denied";
		this->mRunLoop.Post ([ delegate, cancelled ]() { delegate->DidNotLogin ( cancelled ); }, 0.0, this );
		return true;
	}

	const std::string* expiresIn = value ( "expires_in" );
	// strtod gives 0 for text that is no number, so a missing, zero or unreadable lifetime leads
	// to the far date. With Now at 1000, "3600" gives an expiry of 4600.
	double seconds = expiresIn ? strtod ( expiresIn->c_str (), nullptr ) : 0.0;
	this->mAccessToken = *token;
	this->mExpirationDate = VEXOPlatformValue::Date ( seconds > 0.0 ? this->Now () + seconds : DISTANT_FUTURE );
	// Token and date are stored before this is posted, so a delegate that asks for them in
	// DidLogin finds the new session.
	this->mRunLoop.Post ([ delegate ]() { delegate->DidLogin (); }, 0.0, this );
	return true;
}

//----------------------------------------------------------------//
bool VEXOSocialClientFake::IsSessionValid () const {

	// The kind is tested before GetDate is called, since the date may be NONE. A date equal to Now
	// already counts as expired.
	return !this->mAccessToken.empty () && this->mExpirationDate.GetKind () == VEXOPlatformValue::DATE && this->mExpirationDate.GetDate () > this->Now ();
}

//----------------------------------------------------------------//
void VEXOSocialClientFake::Logout () {

	++this->mLogouts;
	this->mAccessToken.clear ();
	this->mExpirationDate = VEXOPlatformValue ();
	// Forgetting the states means a login page still open at logout cannot sign the user back in:
	// its return URL is refused.
	this->mIssuedStates.clear ();
	VEXOSocialSessionDelegate* delegate = &this->mDelegate;
	this->mRunLoop.Post ([ delegate ]() { delegate->DidLogout (); }, 0.0, this );
}

//----------------------------------------------------------------//
double VEXOSocialClientFake::Now () const {

	return this->mNow != 0.0 ? this->mNow : ( double )time ( nullptr );
}

//----------------------------------------------------------------//
VEXOSocialClientFake::VEXOSocialClientFake ( VEXORunLoop& runLoop, const std::string& appID, VEXOSocialSessionDelegate& delegate ) :
	mAppID ( appID ),
	mRunLoop ( runLoop ),
	mDelegate ( delegate ) {
}

//----------------------------------------------------------------//
VEXOSocialClientFake::~VEXOSocialClientFake () {

	// Queued answers hold bare delegate pointers. They were posted with this client as owner, so
	// they are cancelled here.
	this->mRunLoop.CancelOwner ( this );
}
