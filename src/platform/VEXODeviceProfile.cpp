// VEXODeviceProfile: the Linux device. The carrier is simulated: Linux has
// no telephony service to ask, so a cellular connection reports the test
// network's codes (mobile country 001, network 01).
#include "platform/VEXODeviceProfile.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

//----------------------------------------------------------------//
std::string Trim ( const std::string& text ) {

	// Blank text finds no first character and gives an empty string; " a b " has first 1 and last
	// 3, so 3 characters are kept.
	size_t first = text.find_first_not_of ( " \t\r\n" );
	if ( first == std::string::npos ) return std::string ();
	size_t last = text.find_last_not_of ( " \t\r\n" );
	return text.substr ( first, last - first + 1 );
}

//----------------------------------------------------------------//
std::string FirstLine ( const char* path ) {

	// A file that cannot be opened leaves the line empty, which ForLinux takes as the sign to try
	// its next source.
	std::ifstream file ( path );
	std::string line;
	std::getline ( file, line );
	return Trim ( line );
}

//----------------------------------------------------------------//
std::string GetEnv ( const char* name ) {

	// A std::string cannot be built from null, so an unset variable reads the same as an empty
	// one.
	const char* value = getenv ( name );
	return value ? value : "";
}

//----------------------------------------------------------------//
std::string HomeFolder () {

	// Falls back from HOME to the user's password entry, then to "/tmp", so the result is a usable
	// prefix for XdgFolder.
	std::string home = GetEnv ( "HOME" );
	if ( home.empty ()) {
		const passwd* user = getpwuid ( getuid ());
		home = ( user && user->pw_dir ) ? user->pw_dir : "/tmp";
	}
	return home;
}

//----------------------------------------------------------------//
// Separated by commas or spaces.
std::vector < std::string > ReadSchemes ( const std::string& value ) {

	std::vector < std::string > schemes;
	std::string scheme;
	// Runs one step past the end with a pretended comma, which pushes the last scheme. "Foo, bar"
	// gives "foo" at the comma, nothing at the space, as scheme is empty there, and "bar" at the
	// end.
	for ( size_t i = 0; i <= value.size (); ++i ) {
		char c = i < value.size () ? value [ i ] : ',';
		if ( c == ',' || isspace (( unsigned char )c )) {
			if ( !scheme.empty ()) schemes.push_back ( scheme );
			scheme.clear ();
			continue;
		}
		// The cast matters: tolower and isspace are undefined for a negative char other than EOF.
		scheme.push_back (( char )tolower (( unsigned char )c ));
	}
	return schemes;
}

//----------------------------------------------------------------//
void ReadBundleSettings ( VEXODeviceProfile& profile, const std::string& settings ) {

	// Other keys are ignored, and a repeated key's last value wins. An empty value also replaces
	// what the profile held.
	VEXODeviceProfile::ForEachBundleSetting ( settings, [ &profile ]( const std::string& key, const std::string& value ) {
		if ( key == "CFBundleDisplayName" ) profile.mDisplayName = value;
		else if ( key == "CFBundleIdentifier" ) profile.mIdentifier = value;
		else if ( key == "CFBundleShortVersionString" ) profile.mVersion = value;
		else if ( key == "CFBundleURLSchemes" ) profile.mURLSchemes = ReadSchemes ( value );
	});
}

//----------------------------------------------------------------//
std::string XdgFolder ( const char* variable, const char* fallback ) {

	// The fallback is appended to the home folder as it is, so it must begin with a slash.
	std::string folder = GetEnv ( variable );
	// The XDG rule: only an absolute path counts.
	return ( !folder.empty () && folder [ 0 ] == '/' ) ? folder : HomeFolder () + fallback;
}

} // namespace

//----------------------------------------------------------------//
std::string VEXODeviceProfile::DeriveDeviceID ( const std::string& machineID, const std::string& application ) {

	unsigned char digest [ EVP_MAX_MD_SIZE ];
	unsigned int length = 0;
	// The application is the key and the machine's id the message, so two applications on one
	// machine get different results.
	HMAC ( EVP_sha256 (), application.data (), ( int )application.size (), ( const unsigned char* )machineID.data (), machineID.size (), digest, &length );

	static const char hex [] = "0123456789abcdef";
	std::string text;
	// SHA-256 gives 32 bytes, and two digits a byte reach 40 after the first 20. A byte of 0xab
	// gives "a" from its high four bits and "b" from its low four.
	for ( unsigned int i = 0; i < length && text.size () < 40; ++i ) {
		text += hex [ digest [ i ] >> 4 ];
		text += hex [ digest [ i ] & 15 ];
	}
	return text;
}

//----------------------------------------------------------------//
// "#" starts a comment.
void VEXODeviceProfile::ForEachBundleSetting ( const std::string& settings, const std::function < void ( const std::string& key, const std::string& value )>& onSetting ) {

	std::istringstream lines ( settings );
	std::string line;
	while ( std::getline ( lines, line )) {
		line = Trim ( line );
		size_t equals = line.find ( '=' );
		// Only a "#" that begins the line makes it a comment; one after a value stays part of the
		// value.
		if ( line.empty () || line [ 0 ] == '#' || equals == std::string::npos ) continue;
		// The split is at the first "=", so "a = b=c" gives the key "a" and the value "b=c".
		onSetting ( Trim ( line.substr ( 0, equals )), Trim ( line.substr ( equals + 1 )));
	}
}

//----------------------------------------------------------------//
VEXODeviceProfile VEXODeviceProfile::ForLinux ( const std::string& resourcePath, const std::string& bundleSettings, float width, float height, float scale ) {

	VEXODeviceProfile profile;
	profile.mScreenWidth = width;
	profile.mScreenHeight = height;
	profile.mScale = scale;
	profile.mIdiom = IDIOM_PHONE;
	profile.mModel = "Linux";

	// Zeroed and offered one byte short, so the name stays terminated even when it is cut.
	char host [ 256 ] = {};
	if ( gethostname ( host, sizeof ( host ) - 1 ) == 0 ) {
		profile.mName = host;
	}
	utsname system;
	if ( uname ( &system ) == 0 ) {
		profile.mSystemVersion = system.release;
	}

	// POSIX order of precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. An empty
	// variable counts as unset.
	std::string locale = GetEnv ( "LC_ALL" );
	if ( locale.empty ()) locale = GetEnv ( "LC_MESSAGES" );
	if ( locale.empty ()) locale = GetEnv ( "LANG" );
	ParseLocale ( locale, profile.mLanguageCode, profile.mCountryCode );

	profile.mResourcePath = resourcePath;
	size_t slash = resourcePath.find_last_of ( '/' );
	// The default name is the path's last part, "demo" for "/opt/demo". It has to be set before
	// ReadBundleSettings, which may replace it.
	profile.mDisplayName = slash == std::string::npos ? resourcePath : resourcePath.substr ( slash + 1 );
	ReadBundleSettings ( profile, bundleSettings );

	// Comes after the bundle settings, as the sandbox is named after the identifier or the display
	// name.
	profile.SetSandbox ( XdgFolder ( "XDG_DATA_HOME", "/.local/share" ), XdgFolder ( "XDG_CACHE_HOME", "/.cache" ));

	// The host name stands in when neither file gives an id; it was read above for that reason
	// too.
	std::string machineID = FirstLine ( "/etc/machine-id" );
	if ( machineID.empty ()) machineID = FirstLine ( "/var/lib/dbus/machine-id" );
	if ( machineID.empty ()) machineID = profile.mName;
	profile.mDeviceID = DeriveDeviceID ( machineID, profile.mIdentifier.empty () ? profile.mResourcePath : profile.mIdentifier );

	profile.mCarrier.mPresent = true;
	profile.mCarrier.mName = "Simulated Carrier";
	profile.mCarrier.mMobileCountryCode = "001";
	profile.mCarrier.mMobileNetworkCode = "01";
	// "BR" becomes "br"; a locale without a country leaves the code empty.
	for ( char c : profile.mCountryCode ) {
		profile.mCarrier.mIsoCountryCode += ( char )tolower (( unsigned char )c );
	}
	return profile;
}

//----------------------------------------------------------------//
void VEXODeviceProfile::ParseLocale ( const std::string& locale, std::string& language, std::string& country ) {

	language.clear ();
	country.clear ();

	// Cuts the encoding and modifier: "pt_BR.UTF-8" becomes "pt_BR", and "C.UTF-8" becomes "C" and
	// so takes the English branch.
	std::string name = locale.substr ( 0, locale.find_first_of ( ".@" ));
	if ( name.empty () || name == "C" || name == "POSIX" ) {
		language = "en";
		return;
	}
	size_t underscore = name.find ( '_' );
	// Without an underscore the whole name is the language: "de" gives "de" and no country.
	language = name.substr ( 0, underscore );
	if ( underscore != std::string::npos ) {
		country = name.substr ( underscore + 1 );
	}
}

//----------------------------------------------------------------//
std::string VEXODeviceProfile::SandboxName ( const std::string& name ) {

	std::string safe;
	for ( char c : name ) {
		// Each refused byte becomes one underscore, so different names can meet: "a/b" and "a b"
		// both give "a_b".
		bool kept = isalnum (( unsigned char )c ) || c == '.' || c == '-' || c == '_';
		safe += kept ? c : '_';
	}
	// A name of dots alone could mean the folder itself or its parent, so ".." becomes "_.."; an
	// empty name becomes "_".
	if ( safe.empty () || safe.find_first_not_of ( '.' ) == std::string::npos ) {
		safe = "_" + safe;
	}
	return safe;
}

//----------------------------------------------------------------//
void VEXODeviceProfile::SetSandbox ( const std::string& dataHome, const std::string& cacheHome ) {

	// Only the path texts are set here; no folder is created.
	std::string name = SandboxName ( this->mIdentifier.empty () ? this->mDisplayName : this->mIdentifier );
	this->mHomePath = dataHome + "/vexo/" + name;
	this->mDocumentsPath = this->mHomePath + "/Documents";
	this->mAppSupportPath = this->mHomePath + "/Library/Application Support";
	this->mCachesPath = cacheHome + "/vexo/" + name;
}
