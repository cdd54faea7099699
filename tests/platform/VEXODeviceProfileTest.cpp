// The Linux device: its id for an application, the locale, the sandbox
// folders and the bundle's settings.
#include "platform/VEXODeviceProfile.h"

#include "foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

//----------------------------------------------------------------//
// The same for one machine and application, different for another
// application, and never the machine id itself.
TEST ( VEXODeviceProfileTest, DeviceIDIsDerivedPerApplication ) {

	std::string id = VEXODeviceProfile::DeriveDeviceID ( "0123456789abcdef0123456789abcdef", "org.example.game" );
	EXPECT_EQ ( id.size (), 40u );
	EXPECT_EQ ( id.find_first_not_of ( "0123456789abcdef" ), std::string::npos );
	EXPECT_EQ ( id, VEXODeviceProfile::DeriveDeviceID ( "0123456789abcdef0123456789abcdef", "org.example.game" ));
	EXPECT_NE ( id, VEXODeviceProfile::DeriveDeviceID ( "0123456789abcdef0123456789abcdef", "org.example.other" ));
	EXPECT_NE ( id, VEXODeviceProfile::DeriveDeviceID ( "fedcba9876543210fedcba9876543210", "org.example.game" ));
	EXPECT_EQ ( id.find ( "0123456789abcdef" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST ( VEXODeviceProfileTest, LocaleGivesLanguageAndCountry ) {

	static const struct {
		const char*	mLocale;
		const char*	mLanguage;
		const char*	mCountry;
	} cases [] = {
		{ "pt_BR.UTF-8",	"pt", "BR" },
		{ "de_DE@euro",		"de", "DE" },
		{ "fr",				"fr", "" },
		{ "C",				"en", "" },
		{ "POSIX",			"en", "" },
		{ "C.UTF-8",		"en", "" },
		{ "",				"en", "" },
	};
	for ( const auto& entry : cases ) {
		std::string language;
		std::string country;
		VEXODeviceProfile::ParseLocale ( entry.mLocale, language, country );
		EXPECT_EQ ( language, entry.mLanguage ) << entry.mLocale;
		EXPECT_EQ ( country, entry.mCountry ) << entry.mLocale;
	}
}

//----------------------------------------------------------------//
// An identifier from the bundle names a folder: nothing in it can lead
// the sandbox out of its folder.
TEST ( VEXODeviceProfileTest, SandboxNamesStayInTheirFolder ) {

	static const struct {
		const char*	mName;
		const char*	mSafe;
	} cases [] = {
		{ "org.example.game",	"org.example.game" },
		{ "My Game",			"My_Game" },
		{ "../../etc",			".._.._etc" },
		{ "..",					"_.." },
		{ ".",					"_." },
		{ "",					"_" },
		{ "a/b",				"a_b" },
	};
	for ( const auto& entry : cases ) {
		EXPECT_EQ ( VEXODeviceProfile::SandboxName ( entry.mName ), entry.mSafe ) << entry.mName;
	}
}

//----------------------------------------------------------------//
// The bundle's settings name the application; its sandbox is under the XDG
// folders; the screen is what the host asks for.
TEST ( VEXODeviceProfileTest, LinuxProfileReadsTheBundleAndTheXDGFolders ) {

	ScratchDir scratch;
	const std::string settings =
		"# the game's settings\n"
		"CFBundleDisplayName = Space Game \n"
		"CFBundleIdentifier=org.example.space\n"
		"CFBundleShortVersionString = 2.0.1\n"
		"CFBundleUnknown = ignored\n";
	setenv ( "XDG_DATA_HOME", ( scratch / "data" ).c_str (), 1 );
	setenv ( "XDG_CACHE_HOME", "relative/is/ignored", 1 );
	setenv ( "LC_ALL", "es_MX.UTF-8", 1 );

	VEXODeviceProfile profile = VEXODeviceProfile::ForLinux ( scratch.Path (), settings, 640.0f, 960.0f, 2.0f );
	EXPECT_EQ ( profile.mDisplayName, "Space Game" );
	EXPECT_EQ ( profile.mIdentifier, "org.example.space" );
	EXPECT_EQ ( profile.mVersion, "2.0.1" );
	EXPECT_EQ ( profile.mResourcePath, scratch.Path ());
	EXPECT_EQ ( profile.mDocumentsPath, scratch / "data/vexo/org.example.space/Documents" );
	EXPECT_EQ ( profile.mHomePath + "/Documents", profile.mDocumentsPath );
	EXPECT_EQ ( profile.mCachesPath.find ( "relative" ), std::string::npos );
	EXPECT_NE ( profile.mCachesPath.find ( "/.cache/vexo/org.example.space" ), std::string::npos );
	EXPECT_EQ ( profile.mLanguageCode, "es" );
	EXPECT_EQ ( profile.mCountryCode, "MX" );
	EXPECT_EQ ( profile.mCarrier.mIsoCountryCode, "mx" );
	EXPECT_EQ ( profile.mDeviceID.size (), 40u );
	EXPECT_FLOAT_EQ ( profile.mScreenWidth * profile.mScale, 1280.0f );
	EXPECT_FALSE ( profile.mSystemVersion.empty ());

	// Without settings the folder names the application, and nothing else is known.
	ScratchDir bare;
	VEXODeviceProfile plain = VEXODeviceProfile::ForLinux ( bare.Path (), "", 320.0f, 480.0f, 1.0f );
	EXPECT_EQ ( plain.mDisplayName, bare.Path ().substr ( bare.Path ().rfind ( '/' ) + 1 ));
	EXPECT_EQ ( plain.mIdentifier, "" );
	EXPECT_EQ ( plain.mVersion, "" );
	EXPECT_NE ( plain.mDeviceID, profile.mDeviceID );

	unsetenv ( "XDG_DATA_HOME" );
	unsetenv ( "XDG_CACHE_HOME" );
	unsetenv ( "LC_ALL" );
}
