// The application bridge as a script sees it: its folders, the network
// address for several interface lists, the session and URL listeners, mail
// and pictures, with their answers coming back through the run loop.
#include "host/VEXOHostFixture.h"
#include "support/TestWait.h"

#include <fstream>
#include <regex>

namespace {

// Runs scripts against the application bridge in a launched host and checks both what Lua gets
// back and what the fixture's interface, mail and picker objects were asked to do. A test usually
// sets up mProfile or main.lua, calls Launch, runs a script, lets the mail or picker object
// finish, and makes a pass of the run loop before it looks at the result. Script callbacks share
// the Lua global log with the C++ side, which reads it back as text. That table belongs to the
// context, so it has to be read before the context is deleted.
typedef VEXOInterfaceAddresses::Entry Entry;

//----------------------------------------------------------------//
Entry Interface ( const char* name, VEXOInterfaceAddresses::Family family, const char* address, bool up = true ) {

	// mWireless is not set here, so an entry built this way can count as local or cellular only by
	// its name; the "wireless by kind" case sets the flag itself.
	Entry entry;
	entry.mName = name;
	entry.mFamily = family;
	entry.mAddress = address;
	entry.mUp = up;
	// Only the exact name "lo" makes a loopback entry; "eth0" or "lo0" would not.
	entry.mLoopback = strcmp ( name, "lo" ) == 0;
	return entry;
}

const VEXOInterfaceAddresses::Family IPV4 = VEXOInterfaceAddresses::FAMILY_IPV4;
const VEXOInterfaceAddresses::Family IPV6 = VEXOInterfaceAddresses::FAMILY_IPV6;

class VEXOHostAppBridgeTest : public VEXOHostFixture {
protected:
	void SetUp () override {
		VEXOHostFixture::SetUp ();
		// Written before any test calls Launch, so the context finds it at startup. With record, a
		// lone nil would be logged as an empty string and a boolean would raise an error, which is
		// why a callback that may hear nil passes tostring ( path ).
		this->WriteScript ( "main.lua",
			"log = {}\n"
			"function record ( ... ) log [ #log + 1 ] = table.concat ({ ... }, ' ' ) end\n"
		);
	}

	// stat succeeds for folders as well as files, so this serves both the sandbox folders and the
	// saved pictures. Any failure of stat counts as missing.
	bool FileExists ( const std::string& path ) {
		struct stat info;
		return stat ( path.c_str (), &info ) == 0;
	}

	// An answer that carries pixels and no path: one row of two pixels, 2 * 1 * 4 = 8 bytes.
	// mPicked has to be set, since a default VEXOPickedImage stands for a cancelled picker.
	VEXOPickedImage Pixels () {
		VEXOPickedImage image;
		image.mPicked = true;
		image.mWidth = 2;
		image.mHeight = 1;
		image.mPixels = { 255, 0, 0, 255, 0, 0, 255, 255 };
		return image;
	}
};

} // namespace

//----------------------------------------------------------------//
// Each domain is a folder of the application's sandbox, made on the first
// call and found on the next; other domains have none.
TEST_F ( VEXOHostAppBridgeTest, FoldersAreTheSandboxsAndAreMadeWhenMissing ) {

	ASSERT_TRUE ( this->Launch ());
	// mDomain is pasted into the call as Lua source, so "nil" and "5" arrive as a real nil and a
	// number. An empty mPath is the expected answer and also skips the folder checks below.
	const struct { const char* mDomain; std::string mPath; } cases [] = {
		{ "VEXOAppIOS.DOMAIN_DOCUMENTS", this->mProfile.mDocumentsPath },
		{ "VEXOAppIOS.DOMAIN_CACHES", this->mProfile.mCachesPath },
		{ "VEXOAppIOS.DOMAIN_APP_SUPPORT", this->mProfile.mAppSupportPath },
		{ "0", "" },
		{ "nil", "" },
		{ "5", "" },
	};
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mDomain );
		EXPECT_EQ ( this->Lua ( std::string ( "VEXOAppIOS.getDirectoryInDomain ( " ) + entry.mDomain + " )" ), entry.mPath );
		if ( !entry.mPath.empty ()) {
			EXPECT_TRUE ( this->FileExists ( entry.mPath ));
			// The colon passes the VEXOAppIOS table as an extra first argument, and the domain
			// must still be found behind it. This is also the second call, when the folder already
			// exists.
			EXPECT_EQ ( this->Lua ( std::string ( "VEXOAppIOS:getDirectoryInDomain ( " ) + entry.mDomain + " )" ), entry.mPath );
		}
	}
	// Lua joins the three numbers as digits, so a change to any one of the constants changes the
	// string.
	EXPECT_EQ ( this->Lua ( "VEXOAppIOS.DOMAIN_DOCUMENTS .. VEXOAppIOS.DOMAIN_CACHES .. VEXOAppIOS.DOMAIN_APP_SUPPORT" ), "91314" );
}

//----------------------------------------------------------------//
// A folder that cannot be made (a file stands in its way) answers "".
TEST_F ( VEXOHostAppBridgeTest, AFolderThatCannotBeMadeIsEmpty ) {

	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mScratch / "blocker", "a file" ));
	// Nothing can be created below a regular file, whatever the user's permissions, so this fails
	// even for root. The profile is changed before Launch, which is when the application takes it.
	this->mProfile.mCachesPath = this->mScratch / "blocker/caches";
	ASSERT_TRUE ( this->Launch ());
	EXPECT_EQ ( this->Lua ( "VEXOAppIOS.getDirectoryInDomain ( VEXOAppIOS.DOMAIN_CACHES )" ), "" );
}

//----------------------------------------------------------------//
// The local network's interface is the first wireless or Ethernet one that
// is up, the cellular one the first wwan or ppp one; only IPv4 counts, and
// a later address of the same interface replaces an earlier one.
TEST_F ( VEXOHostAppBridgeTest, TheAddressIsTheLocalNetworksElseTheCellularOnes ) {

	ASSERT_TRUE ( this->Launch ());
	// The name "radio0" matches no wireless or Ethernet name used in the table, so only the flag
	// can make this entry count as local.
	Entry wireless = Interface ( "radio0", IPV4, "10.1.1.1" );
	wireless.mWireless = true;

	const struct { const char* mName; std::vector < Entry > mEntries; const char* mAddress; } cases [] = {
		{ "no interfaces", {}, "0.0.0.0" },
		{ "loopback only", { Interface ( "lo", IPV4, "127.0.0.1" )}, "0.0.0.0" },
		{ "Ethernet", { Interface ( "lo", IPV4, "127.0.0.1" ), Interface ( "eth0", IPV4, "192.168.1.5" )}, "192.168.1.5" },
		{ "IPv6 after IPv4", { Interface ( "enp3s0", IPV4, "192.168.1.5" ), Interface ( "enp3s0", IPV6, "fe80::1" )}, "192.168.1.5" },
		{ "later IPv4 wins", { Interface ( "wlan0", IPV4, "10.0.0.1" ), Interface ( "wlan0", IPV4, "10.0.0.2" )}, "10.0.0.2" },
		{ "first interface up", { Interface ( "wlan0", IPV4, "10.0.0.1", false ), Interface ( "eth0", IPV4, "10.0.0.3" ), Interface ( "eth1", IPV4, "10.0.0.4" )}, "10.0.0.3" },
		{ "wireless by kind", { Interface ( "docker0", IPV4, "172.17.0.1" ), wireless }, "10.1.1.1" },
		{ "cellular only", { Interface ( "wwan0", IPV4, "100.64.0.7" )}, "100.64.0.7" },
		{ "local before cellular", { Interface ( "ppp0", IPV4, "100.64.0.8" ), Interface ( "eth0", IPV4, "192.168.1.9" )}, "192.168.1.9" },
		{ "local without IPv4", { Interface ( "eth0", IPV6, "fe80::2" ), Interface ( "ppp0", IPV4, "100.64.0.8" )}, "100.64.0.8" },
	};
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mName );
		// The application is launched once and only the list changes between rows, so an address
		// remembered from an earlier call would fail the next row.
		this->mInterfaces->mEntries = entry.mEntries;
		EXPECT_EQ ( this->Lua ( "VEXOAppIOS.getIPAddress ()" ), entry.mAddress );
	}
	this->mInterfaces->mFails = true;
	EXPECT_EQ ( this->Lua ( "VEXOAppIOS.getIPAddress ()" ), "0.0.0.0" );
}

//----------------------------------------------------------------//
// Sessions follow activation (never resumed), an opened URL reaches its
// listener whole, an event past SESSION_END stores nothing and nil clears.
TEST_F ( VEXOHostAppBridgeTest, SessionAndURLEventsReachTheirListeners ) {

	// Replaces the main.lua from SetUp, so record does not exist in this test. The listeners are
	// set in the main script so that they are in place for the URL given at launch and for the
	// first session.
	this->WriteScript ( "main.lua",
		"log = {}\n"
		"VEXOAppIOS.setListener ( VEXOAppIOS.SESSION_START, function ( resumed ) log [ #log + 1 ] = 'start ' .. tostring ( resumed ) end )\n"
		"VEXOAppIOS.setListener ( VEXOAppIOS.SESSION_END, function () log [ #log + 1 ] = 'end' end )\n"
		"VEXOAppIOS.setListener ( VEXOAppIOS.APP_OPENED_FROM_URL, function ( url ) log [ #log + 1 ] = 'url ' .. url end )\n"
		"VEXOAppIOS.setListener ( 3, function () log [ #log + 1 ] = 'event 3' end )\n"
	);
	VEXOLaunchOptions options;
	options.mURL = "game://open?level=2&x=%20";
	ASSERT_TRUE ( this->Launch ( options ));
	this->Pass ( 2 );
	this->PushWindowEvent ( SDL_WINDOWEVENT_FOCUS_LOST );
	this->PushWindowEvent ( SDL_WINDOWEVENT_FOCUS_GAINED );
	// The URL is told before the session starts, with its "&" and "%20" untouched. Losing focus
	// ends the session and regaining it starts another, again with false.
	EXPECT_EQ ( this->Lua ( "table.concat ( log, ', ' )" ), "url game://open?level=2&x=%20, start false, end, start false" );

	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.setListener ( VEXOAppIOS.SESSION_END, nil )" ));
	this->PushWindowEvent ( SDL_WINDOWEVENT_FOCUS_LOST );
	// The log held four entries before the focus was lost; a listener still in place would have
	// made it five.
	EXPECT_EQ ( this->Lua ( "#log" ), "4" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOHostAppBridgeTest, MailGoesToTheComposerShownModally ) {

	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	// The doubled backslash leaves the escape for Lua to read, so the body holds a real line
	// break.
	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.sendMail ( 'someone@example.org', 'Hi & bye', 'Line 1\\nLine 2' )" ));
	ASSERT_EQ ( this->mMail->mMails.size (), 1u );
	const VEXOMail& mail = this->mMail->mMails [ 0 ];
	EXPECT_EQ ( mail.mRecipients, std::vector < std::string >{ "someone@example.org" });
	EXPECT_EQ ( mail.mSubject, "Hi & bye" );
	EXPECT_EQ ( mail.mBody, "Line 1\nLine 2" );
	ASSERT_EQ ( this->mApplication->GetPresenter ().GetPresented ().size (), 1u );
	EXPECT_EQ ( this->mApplication->GetPresenter ().GetPresented ()[ 0 ].mKind, "mail" );

	ASSERT_TRUE ( this->mMail->Finish ());
	this->Pass ();
	EXPECT_TRUE ( this->mApplication->GetPresenter ().GetPresented ().empty ());

	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.sendMail ()" ));
	// A missing recipient becomes a list of one empty string, not an empty list. The new mail is
	// read with back (), because adding it may have invalidated the reference taken above.
	EXPECT_EQ ( this->mMail->mMails.back ().mRecipients, std::vector < std::string >{ "" });
	EXPECT_EQ ( this->mMail->mMails.back ().mSubject, "" );
}

//----------------------------------------------------------------//
// A picture is saved as a fresh upper-case UUID with ".PNG" in the
// documents folder, and the callback hears its path.
TEST_F ( VEXOHostAppBridgeTest, APictureIsSavedUnderAFreshNameInDocuments ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ( function ( path ) record ( path ) end, 1, 30, 40 )" ));
	ASSERT_EQ ( this->mImagePicker->mSources, std::vector < uint32_t >{ 1 });
	ASSERT_EQ ( this->mApplication->GetPresenter ().GetPresented ().size (), 1u );
	// The point 30, 40 is given here too, but without the tablet idiom it does not produce a
	// popover.
	EXPECT_FALSE ( this->mApplication->GetPresenter ().GetPresented ()[ 0 ].mPopover );

	ASSERT_TRUE ( this->mImagePicker->Finish ( this->Pixels ()));
	// Finish alone does not call the script; the callback runs in the pass that follows.
	EXPECT_EQ ( this->Lua ( "#log" ), "0" );
	this->Pass ();
	EXPECT_TRUE ( this->mApplication->GetPresenter ().GetPresented ().empty ());

	std::string first = this->Lua ( "log [ 1 ]" );
	// The folder's path becomes part of the pattern, so its special characters are escaped first:
	// "/tmp/a.b" turns into "/tmp/a\.b". "$&" stands for the matched character.
	std::regex name ( std::regex_replace ( this->mProfile.mDocumentsPath, std::regex ( "[.^$|()\\[\\]{}*+?\\\\]" ), "\\$&" ) + "/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.PNG" );
	EXPECT_TRUE ( std::regex_match ( first, name )) << first;
	// Loading the file back shows that a readable picture of the right size was written, not just
	// a file with the right name.
	ASSERT_TRUE ( this->RunLua ( "picture = VEXOImage.new () picture:load ( log [ 1 ])" ));
	EXPECT_EQ ( this->Lua ( "table.concat ({ picture:getSize ()}, 'x' )" ), "2x1" );

	// A picked file is saved anew; a callback that is not a function keeps
	// the one before.
	VEXOPickedImage picked;
	picked.mPicked = true;
	// This answer names a file and carries no pixels, the other form a picked image can take.
	picked.mPath = first;
	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ( 'not a function' )" ));
	ASSERT_TRUE ( this->mImagePicker->Finish ( picked ));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "#log" ), "2" );
	EXPECT_NE ( this->Lua ( "log [ 2 ]" ), first );
	EXPECT_TRUE ( this->FileExists ( this->Lua ( "log [ 2 ]" )));
}

//----------------------------------------------------------------//
// Cancelling reports nothing; a picture that cannot be written calls back
// with nil; with no callback ever given nothing is called at all.
TEST_F ( VEXOHostAppBridgeTest, CancelledAndUnsavedPictures ) {

	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mScratch / "blocker", "a file" ));
	ASSERT_TRUE ( this->Launch ());

	// No callback has been given yet, so this picture has nobody to tell. The count of "0" further
	// down covers both this answer and the cancelled one.
	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ()" ));
	ASSERT_TRUE ( this->mImagePicker->Finish ( this->Pixels ()));
	this->Pass ();

	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ( function ( path ) record ( tostring ( path )) end )" ));
	ASSERT_TRUE ( this->mImagePicker->Finish ( VEXOPickedImage ()));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "#log" ), "0" );

	// The running application is changed through its own profile, since mProfile was used at
	// launch. The callback from the cancelled call is still kept, so takeCamera without arguments
	// reports to it.
	this->mApplication->GetDeviceProfile ().mDocumentsPath = this->mScratch / "blocker/Documents";
	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ()" ));
	ASSERT_TRUE ( this->mImagePicker->Finish ( this->Pixels ()));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "table.concat ( log, ', ' )" ), "nil" );

	VEXOPickedImage missing;
	missing.mPicked = true;
	missing.mPath = this->mScratch / "no-such-picture.png";
	// With the documents folder usable again, the missing source file is the only reason left for
	// the second nil.
	this->mApplication->GetDeviceProfile ().mDocumentsPath = this->mProfile.mDocumentsPath;
	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ()" ));
	ASSERT_TRUE ( this->mImagePicker->Finish ( missing ));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "table.concat ( log, ', ' )" ), "nil, nil" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOHostAppBridgeTest, OnATabletThePickerIsAPopoverAtTheGivenPoint ) {

	this->mProfile.mIdiom = VEXODeviceProfile::IDIOM_PAD;
	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ( nil, 0, 30.7, 40, 100, 100 )" ));
	const auto& presented = this->mApplication->GetPresenter ().GetPresented ();
	ASSERT_EQ ( presented.size (), 1u );
	EXPECT_TRUE ( presented [ 0 ].mPopover );
	EXPECT_EQ ( presented [ 0 ].mKind, "imagePicker" );
	// The fraction is dropped, so 30.7 becomes 30. The trailing 100, 100 do not size the anchor,
	// which stays 10 by 10.
	EXPECT_EQ ( presented [ 0 ].mAnchor.mX, 30.0f );
	EXPECT_EQ ( presented [ 0 ].mAnchor.mY, 40.0f );
	EXPECT_EQ ( presented [ 0 ].mAnchor.mWidth, 10.0f );
	EXPECT_EQ ( presented [ 0 ].mAnchor.mHeight, 10.0f );
}

//----------------------------------------------------------------//
// The picker answers after the script dropped its callback and collected,
// and after the whole context went: nothing is called and nothing is
// touched that is gone.
TEST_F ( VEXOHostAppBridgeTest, APictureAfterItsCallbackOrContextWentCallsNothing ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua (
		"VEXOAppIOS.takeCamera ( function ( path ) record ( path ) end )\n"
		"VEXOAppIOS.takeCamera ( function () record ( 'second' ) end )\n"
		"collectgarbage ()\n"
	));
	ASSERT_TRUE ( this->mImagePicker->Finish ( this->Pixels ()));
	this->Pass ();
	// The second call replaced the first function before the collection, and the answer goes to
	// the function held when it is delivered.
	EXPECT_EQ ( this->Lua ( "table.concat ( log, ', ' )" ), "second" );

	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ( function () record ( 'third' ) end )" ));
	// Two pickers were asked for above and only one answer given, so the list may not be empty
	// here. The check below therefore compares with this count.
	size_t presented = this->mApplication->GetPresenter ().GetPresented ().size ();
	VXHContextDelete ( this->View ()->vxhInitialized ());
	ASSERT_TRUE ( this->mImagePicker->Finish ( this->Pixels ()));
	this->Pass ();
	// The log went with the context, so the presenter is what remains to check: the picker's own
	// view must still be taken down, one fewer than before.
	EXPECT_EQ ( this->mApplication->GetPresenter ().GetPresented ().size (), presented - 1 );
}

//----------------------------------------------------------------//
// The desktop's file chooser, a stand-in zenity on PATH, is ended with the
// game, as a pending alert is.
TEST_F ( VEXOHostAppBridgeTest, TheFileChooserEndsWithTheGame ) {

	std::string zenity = this->mScratch / "zenity";
	std::string pidFile = this->mScratch / "chooser.pid";
	// The shell writes its own process id and exec then keeps that id for sleep, so the file names
	// the very process that must end. sleep has a full path because PATH will hold only the
	// scratch folder, and its 30 seconds limit how long it can be left behind.
	ASSERT_TRUE ( ScratchDir::WriteFile ( zenity, "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec /bin/sleep 30\n" ));
	chmod ( zenity.c_str (), 0755 );
	const char* path = getenv ( "PATH" );
	// Copied because setenv may invalidate the pointer from getenv.
	std::string oldPath = path ? path : "";
	// With the scratch folder as the whole PATH, a zenity installed on the machine cannot be found
	// instead.
	setenv ( "PATH", this->mScratch.Path ().c_str (), 1 );

	ASSERT_TRUE ( this->Launch ());
	// Cleared first, so the fixture does not keep a pointer to a picker the application has
	// replaced.
	this->mImagePicker = nullptr;
	this->mApplication->SetImagePicker ( VEXOImagePicker::CreateLinux ( this->mRunLoop ));
	ASSERT_TRUE ( this->RunLua ( "VEXOAppIOS.takeCamera ( function ( path ) record ( path ) end, 0 )" ));
	// PATH is put back as soon as the script returns, so zenity has to be looked up within
	// takeCamera.
	setenv ( "PATH", oldPath.c_str (), 1 );

	pid_t chooser = 0;
	TestWait::Until ([ & ] { return chooser > 0; }, [ & ] {
		this->Pass ();
		usleep ( 10000 );
		// Text without a number gives 0, so the wait goes on until the script has written its id.
		chooser = ( pid_t )atoi ( ScratchDir::ReadFile ( pidFile ).c_str ());
	});
	// Stops the test here, because kill with an id of 0 would address the test's own process
	// group.
	ASSERT_GT ( chooser, 0 ) << "the chooser did not start";
	// Signal 0 sends nothing and only asks whether the process exists.
	EXPECT_EQ ( kill ( chooser, 0 ), 0 );

	this->mApplication->Terminate ();
	bool ended = false;
	TestWait::Until ([ & ] { return ended; }, [ & ] {
		this->Pass ();
		usleep ( 10000 );
		// A process that has exited but has not been waited for still answers 0, so this turns
		// true only once it has been reaped as well.
		ended = kill ( chooser, 0 ) != 0;
	});
	EXPECT_TRUE ( ended ) << "the chooser outlived the game";
}
