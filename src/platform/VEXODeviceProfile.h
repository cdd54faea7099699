// VEXODeviceProfile: what the device answers about itself, its screen, the
// application's bundle and its sandbox folders. The Linux profile reads the
// machine, the locale, the XDG folders and the bundle's "Info.txt"; tests
// fill one in by hand. An empty text is a value the device does not have.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct VEXODeviceProfile {

	enum {
		IDIOM_PHONE		= 0,
		IDIOM_PAD		= 1,
	};

	// The cellular provider, when the device has one.
	struct Carrier {
		bool		mPresent = false;
		std::string	mName;
		std::string	mIsoCountryCode;
		std::string	mMobileCountryCode;
		std::string	mMobileNetworkCode;
	};

	// The main screen, in points, and pixels per point.
	float			mScreenWidth = 320.0f;
	float			mScreenHeight = 480.0f;
	float			mScale = 1.0f;
	int				mIdiom = IDIOM_PHONE;

	std::string		mModel;
	std::string		mName;
	std::string		mSystemVersion;
	std::string		mLanguageCode;
	std::string		mCountryCode;

	// The bundle's settings and its folder of resources.
	std::string		mDisplayName;
	std::string		mIdentifier;
	std::string		mVersion;
	std::string		mResourcePath;
	// The URL schemes the application opens as its own, in lower case.
	std::vector < std::string >	mURLSchemes;

	// The application's sandbox: its home, and the folders in it.
	std::string		mHomePath;
	std::string		mDocumentsPath;
	std::string		mCachesPath;
	std::string		mAppSupportPath;

	// Stable for this device and this application, and unlike any other
	// application's on the same device.
	std::string		mDeviceID;

	Carrier			mCarrier;

	//----------------------------------------------------------------//
	// 40 lower-case hex digits: an HMAC-SHA256 of the machine's id keyed by
	// what names the application, so scripts never see the machine id.
	static std::string		DeriveDeviceID		( const std::string& machineID, const std::string& application );
	// Each "key = value" line of an Info.txt's text, in order, trimmed.
	static void				ForEachBundleSetting	( const std::string& settings, const std::function < void ( const std::string& key, const std::string& value )>& onSetting );
	// The screen is the given size in points at the given scale. The bundle's
	// settings are the text of its Info.txt, one "key = value" a line, which
	// the host reads, as the bundle may be an archive mounted as a folder.
	static VEXODeviceProfile	ForLinux		( const std::string& resourcePath, const std::string& bundleSettings, float width, float height, float scale );
	// The language and country of a POSIX locale name such as "pt_BR.UTF-8";
	// "C" and "POSIX" speak English in no country.
	static void				ParseLocale			( const std::string& locale, std::string& language, std::string& country );
	// What a folder may be named after: the characters of an identifier, with
	// anything else (a slash, "..") made harmless.
	static std::string		SandboxName			( const std::string& name );
	// Fills the sandbox folders: home and documents under dataHome, caches
	// under cacheHome, each in a folder of the application's own.
	void					SetSandbox			( const std::string& dataHome, const std::string& cacheHome );
};
