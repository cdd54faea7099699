// The environment table: values as class fields, the change listener, raw
// stores and the host's typed setters.
#include "VXHSimFixture.h"

#include "sim/VEXOEnvironment.h"

// Checks how values get into the environment table from the host and from scripts, and which of
// those writes reach the change listener. SetUp installs a Lua listener that appends each change
// as key=value to the global table changes, and the tests compare that table's text or length
// after their writes. A test that sets its own listener replaces this one, so changes no longer
// grows there.
class VEXOEnvironmentTest : public VXHSimFixture {
protected:
	// The base SetUp has to run first, since ExpectLua needs the Lua state it prepares.
	void SetUp () override {
		VXHSimFixture::SetUp ();
		this->ExpectLua (
			"changes = {}\n"
			"VEXOEnvironment.setListener ( VEXOEnvironment.EVENT_VALUE_CHANGED, function ( key, value )\n"
			"	changes [ #changes + 1 ] = key .. '=' .. tostring ( value )\n"
			"end )\n"
		);
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOEnvironmentTest, HostValuesReachScriptsAndTheListener ) {

	// One size call makes two changes, width before height. The density is set twice to the same
	// value and must be reported twice: equal values are not filtered out.
	VXHEnvSetScreenSize ( 640, 960 );
	VXHEnvSetScreenDpi ( 326 );
	VXHEnvSetScreenDpi ( 326 );
	// The three calls pick the string, bool and float overloads. 2.5 is exact in binary, so it
	// prints without rounding digits.
	VEXOEnvironment* environment = GetGlobal < VEXOEnvironment >();
	environment->SetValue ( "appDisplayName", "Game" );
	environment->SetValue ( "iosRetinaDisplay", true );
	environment->SetValue ( "scale", 2.5f );

	this->ExpectLua (
		"expectEq ( table.concat ( changes, ' ' ), 'horizontalResolution=640 verticalResolution=960 screenDpi=326 screenDpi=326 appDisplayName=Game iosRetinaDisplay=true scale=2.5' )\n"
		"expectEq ( VEXOEnvironment.verticalResolution, 960 )\n"
		"expectEq ( VEXOEnvironment.iosRetinaDisplay, true )\n"
		"expectEq ( VEXOEnvironment.OS_BRAND_LINUX, 3 )\n"
		"expectEq ( VEXOEnvironment.CONNECTION_TYPE_WWAN, 2 )\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOEnvironmentTest, ScriptWritesStoreRawAndOnlySetValueTellsTheListener ) {

	// Leaving out the value removes the key but still counts as a change, while a number key or no
	// key at all leaves the count at 2. The function is kept in a local because the last call
	// overwrites the class field it was read from.
	this->ExpectLua (
		"VEXOEnvironment.plain = 1\n"
		"expectEq ( #changes, 0, 'plain assignment' )\n"
		"expectEq ( VEXOEnvironment.plain, 1 )\n"
		"VEXOEnvironment.setValue ( 'plain', 1 )\n"
		"expectEq ( changes [ 1 ], 'plain=1' )\n"
		"VEXOEnvironment.setValue ( 'plain' )\n"
		"expectEq ( VEXOEnvironment.plain, nil, 'nil removes the key' )\n"
		"expectEq ( changes [ 2 ], 'plain=nil' )\n"
		"VEXOEnvironment.setValue ( 42, 'number key' )\n"
		"VEXOEnvironment.setValue ()\n"
		"expectEq ( #changes, 2, 'a key that is not a string' )\n"
		"local setValue = VEXOEnvironment.setValue\n"
		"setValue ( 'setValue', 'replaced' )\n"
		"expectEq ( VEXOEnvironment.setValue, 'replaced', 'a value replaces a class function' )\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOEnvironmentTest, ValueIsKeptWhenTheListenerFails ) {

	// Empties the log, so that the text found at the end can only come from this test.
	this->TakeLog ();
	this->ExpectLua (
		"VEXOEnvironment.setListener ( VEXOEnvironment.EVENT_VALUE_CHANGED, function () error ( 'listener failed' ) end )\n"
		"VEXOEnvironment.setValue ( 'kept', 'yes' )\n"
		"expectEq ( VEXOEnvironment.kept, 'yes' )\n"
		"VEXOEnvironment.setListener ( VEXOEnvironment.EVENT_VALUE_CHANGED, nil )\n"
		"VEXOEnvironment.setValue ( 'quiet', 1 )\n"
		"expectEq ( VEXOEnvironment.quiet, 1, 'without a listener writes only store' )\n"
	);
	// The listener's error ends up in the log and does not reach the script that called setValue,
	// which goes on to read the stored value.
	EXPECT_NE ( this->TakeLog ().find ( "listener failed" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( VEXOEnvironmentTest, DeviceQueries ) {

	// 36 characters are 32 hex digits and 4 hyphens; 12 are six address bytes as two hex digits
	// each, without separators.
	this->ExpectLua (
		"local a, b = VEXOEnvironment.generateGUID (), VEXOEnvironment.generateGUID ()\n"
		"expectEq ( #a, 36, 'GUID length' )\n"
		"expectEq ( a ~= b, true, 'GUIDs differ' )\n"
		"expectEq ( #VEXOEnvironment.getMACAddress (), 12, 'MAC address' )\n"
	);
}
