// The sensors other than touch: state, per-step flags and callbacks, fed
// through records as a host writes them.
#include "VXHSimFixture.h"

#include "sim/VEXOKeyboardSensor.h"
#include "sim/VEXOSensor.h"

#include <cstring>

// Feeds hand-written event records to eight kinds of sensor and checks what scripts then see.
// SetUp places the sensors on device 0 and gives each a callback that logs its arguments as text
// in the Lua table calls. A test queues records with Write, replays them with Step, and then reads
// the getters and calls. A Step without records matters as well: it shows which state lasts for
// one step only and which stays.
class VEXOSensorTest : public VXHSimFixture {
protected:

	enum {
		// IDs start at 1 because slot 0 of the device already holds the touch sensor.
		BUTTON_ID = 1, COMPASS_ID, JOYSTICK_ID, KEYBOARD_ID, MOTION_ID, LOCATION_ID, POINTER_ID, WHEEL_ID,
	};

	void SetUp () override {
		VXHSimFixture::SetUp ();
		// The name given here becomes the field under which scripts find the sensor, so it has to
		// match the names in the Lua list below.
		this->mInputMgr->SetSensor ( 0, BUTTON_ID, "button", VEXOSensor::BUTTON );
		this->mInputMgr->SetSensor ( 0, COMPASS_ID, "compass", VEXOSensor::COMPASS );
		this->mInputMgr->SetSensor ( 0, JOYSTICK_ID, "joystick", VEXOSensor::JOYSTICK );
		this->mInputMgr->SetSensor ( 0, KEYBOARD_ID, "keyboard", VEXOSensor::KEYBOARD );
		this->mInputMgr->SetSensor ( 0, MOTION_ID, "motion", VEXOSensor::MOTION );
		this->mInputMgr->SetSensor ( 0, LOCATION_ID, "location", VEXOSensor::LOCATION );
		this->mInputMgr->SetSensor ( 0, POINTER_ID, "pointer", VEXOSensor::POINTER );
		this->mInputMgr->SetSensor ( 0, WHEEL_ID, "wheel", VEXOSensor::WHEEL );

		// Each pass of the loop has its own name variable, so each callback logs under its own
		// sensor. The count comes from select ( '#' ) so that nil arguments are kept, and the
		// extra parentheses cut select ( i, ... ) down to one value, as it returns everything from
		// i on.
		this->ExpectLua (
			"device = VEXOInputMgr.device\n"
			"calls = {}\n"
			"for _, name in ipairs { 'button', 'compass', 'joystick', 'keyboard', 'motion', 'location', 'pointer', 'wheel' } do\n"
			"	device [ name ]:setCallback ( function ( ... )\n"
			"		local args = {}\n"
			"		for i = 1, select ( '#', ... ) do args [ i ] = tostring (( select ( i, ... ))) end\n"
			"		calls [ #calls + 1 ] = name .. '(' .. table.concat ( args, ',' ) .. ')'\n"
			"	end )\n"
			"end\n"
		);
	}

	// Writes one record: the header, then the payload's bytes.
	template < typename... VALUES >
	void Write ( uint8_t sensorID, uint32_t type, VALUES... values ) {
		// BeginEvent returns null when the slot is empty or holds a sensor of another type, so the
		// type passed must match the one set in SetUp.
		TQStream* queue = this->mInputMgr->BeginEvent ( 0, sensorID, type );
		// A failed ASSERT leaves only this function, and the calling test runs on. The fold below
		// writes the values from left to right, and the C++ type of each decides how many bytes it
		// takes, which is why callers cast their arguments.
		ASSERT_NE ( queue, nullptr );
		( queue->Write ( values ), ... );
	}

	// Replays the queue directly, without a simulation frame, so the clock plays no part in these
	// tests.
	void Step () {
		this->mInputMgr->Update ();
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOSensorTest, ButtonPressAndReleaseInOneStep ) {

	// Both edges must survive within one step: down and up are both true, although the button ends
	// up released and isDown is false.
	this->Write ( BUTTON_ID, VEXOSensor::BUTTON, ( uint8_t )1 );
	this->Write ( BUTTON_ID, VEXOSensor::BUTTON, ( uint8_t )0 );
	this->Step ();
	this->ExpectLua (
		"local b = device.button\n"
		"expectEq ( b:down (), true ) expectEq ( b:up (), true ) expectEq ( b:isDown (), false )\n"
		"expectEq ( table.concat ( calls, ' ' ), 'button(true) button(false)' )\n"
	);
	// With no new records, this step has only the edge flags to clear.
	this->Step ();
	this->ExpectLua (
		"local b = device.button\n"
		"expectEq ( b:down (), false ) expectEq ( b:up (), false ) expectEq ( b:isDown (), false ) expectEq ( b:isUp (), true )\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOSensorTest, KeyboardKeysAndModifiers ) {

	// The payload is a 32-bit key code followed by one byte for the state. Codes from 256 on are
	// modifiers, SHIFT being 256, so they cannot clash with characters.
	this->Write ( KEYBOARD_ID, VEXOSensor::KEYBOARD, ( uint32_t )'a', ( uint8_t )1 );
	this->Write ( KEYBOARD_ID, VEXOSensor::KEYBOARD, ( uint32_t )VEXOKeyboardSensor::SHIFT, ( uint8_t )1 );
	this->Write ( KEYBOARD_ID, VEXOSensor::KEYBOARD, ( uint32_t )259, ( uint8_t )1 );	// no such key
	this->Step ();
	// A string argument gives one answer per character, so 'abc' returns three values. An unknown
	// code is neither down nor up: keyIsUp ( 300 ) is false as well. A table gives no values at
	// all.
	this->ExpectLua (
		"local k = device.keyboard\n"
		"expectEq ( table.concat ( calls, ' ' ), 'keyboard(97,true) keyboard(256,true)' )\n"
		"local a, b = k:keyIsDown ( 'ab' )\n"
		"expectEq ( a, true ) expectEq ( b, false )\n"
		"expectEq ( k:keyDown ( VEXOKeyboardSensor.SHIFT ), true, 'shift' )\n"
		"expectEq ( select ( '#', k:keyIsUp ( 'abc' )), 3 )\n"
		"expectEq ( select ( '#', k:keyDown ( 'a\\0b' )), 1, 'a string ends at its first zero byte' )\n"
		"expectEq ( k:keyIsUp ( 300 ), false, 'unknown codes answer false' )\n"
		"expectEq ( select ( '#', k:keyDown ( {} )), 0 )\n"
	);
	// The press belongs to the step before, so keyDown turns false while keyIsDown stays true
	// until a release arrives.
	this->Step ();
	this->ExpectLua ( "expectEq ( device.keyboard:keyDown ( 'a' ), false, 'held over a second step' ) expectEq ( device.keyboard:keyIsDown ( 'a' ), true )" );

	// Pressed and released three times in one step: listed once, then cleared.
	for ( int i = 0; i < 3; ++i ) {
		this->Write ( KEYBOARD_ID, VEXOSensor::KEYBOARD, ( uint32_t )'z', ( uint8_t )1 );
		this->Write ( KEYBOARD_ID, VEXOSensor::KEYBOARD, ( uint32_t )'z', ( uint8_t )0 );
	}
	this->Step ();
	this->ExpectLua ( "local k = device.keyboard expectEq ( k:keyDown ( 'z' ), true ) expectEq ( k:keyUp ( 'z' ), true )" );
	// A key missed by the clearing would still report its edges here.
	this->Step ();
	this->ExpectLua ( "local k = device.keyboard expectEq ( k:keyDown ( 'z' ), false ) expectEq ( k:keyUp ( 'z' ), false )" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOSensorTest, WheelDeltaLastsOneStep ) {

	// Each record is an increment: 1 and 2 add up to a value of 3, but the delta is the last
	// record's 2 and not the step's sum. The callback receives the delta.
	this->Write ( WHEEL_ID, VEXOSensor::WHEEL, 1.0f );
	this->Write ( WHEEL_ID, VEXOSensor::WHEEL, 2.0f );
	this->Step ();
	this->ExpectLua ( "expectEq ( device.wheel:getValue (), 3 ) expectEq ( device.wheel:getDelta (), 2 ) expectEq ( calls [ 2 ], 'wheel(2)' )" );
	// An empty step sets the delta back to 0 and leaves the sum alone.
	this->Step ();
	this->ExpectLua ( "expectEq ( device.wheel:getValue (), 3 ) expectEq ( device.wheel:getDelta (), 0 )" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOSensorTest, ValueSensorsStartAtZeroAndKeepTheLastEvent ) {

	// Read before any record arrives, so the getters have to return defined values from the start.
	this->ExpectLua (
		"expectEq ( device.compass:getHeading (), 0 )\n"
		"expectEq ( table.concat ( { device.joystick:getVector () }, ',' ), '0,0' )\n"
		"expectEq ( table.concat ( { device.motion:getLevel () }, ',' ), '0,0,0' )\n"
		"expectEq ( table.concat ( { device.pointer:getLoc () }, ',' ), '0,0' )\n"
		"expectEq ( table.concat ( { device.location:getLocation () }, ',' ), '0,0,0,0,0,0' )\n"
	);

	// The fractions used here are exact in binary, so their text compares without rounding digits.
	this->Write ( COMPASS_ID, VEXOSensor::COMPASS, 90.5f );
	this->Write ( JOYSTICK_ID, VEXOSensor::JOYSTICK, 0.25f, -0.5f );
	this->Write ( MOTION_ID, VEXOSensor::MOTION, 1.0f, 2.0f, 3.0f );
	// The pointer takes integers; a float literal here has the same size, but its bits would be
	// read as a wrong number.
	this->Write ( POINTER_ID, VEXOSensor::POINTER, ( int32_t )-4, ( int32_t )7 );
	// Three doubles come first, then three floats. Adding or dropping an f suffix changes a value
	// from 8 to 4 bytes or back and shifts everything after it.
	this->Write ( LOCATION_ID, VEXOSensor::LOCATION, 51.5, -0.125, 30.0, 5.0f, 6.0f, 7.0f );
	this->Step ();
	this->ExpectLua (
		"expectEq ( device.compass:getHeading (), 90.5 )\n"
		"expectEq ( table.concat ( { device.joystick:getVector () }, ',' ), '0.25,-0.5' )\n"
		"expectEq ( table.concat ( { device.motion:getLevel () }, ',' ), '1,2,3' )\n"
		"expectEq ( table.concat ( { device.pointer:getLoc () }, ',' ), '-4,7' )\n"
		"expectEq ( table.concat ( { device.location:getLocation () }, ',' ), '51.5,-0.125,5,30,6,7', 'the third double comes fourth' )\n"
		"expectEq ( table.concat ( calls, ' ' ), 'compass(90.5) joystick(0.25,-0.5) motion(1,2,3) pointer(-4,7) location(51.5,-0.125,5,30,6,7)' )\n"
	);

	// Values stay after the step; clearing the callback stops the calls.
	this->ExpectLua ( "device.compass:setCallback ( nil ) calls = {}" );
	// The value must still be stored with no callback set, and the second, empty step shows that
	// it is kept.
	this->Write ( COMPASS_ID, VEXOSensor::COMPASS, 10.0f );
	this->Step ();
	this->Step ();
	this->ExpectLua ( "expectEq ( device.compass:getHeading (), 10 ) expectEq ( #calls, 0 )" );
}

//----------------------------------------------------------------//
// A callback that deletes its sensor or the device, while the replay is
// inside them: both are the input manager's, so they go on without a
// userdata and take the records that follow.
TEST_F ( VEXOSensorTest, ACallbackMayDeleteItsSensorOrItsDevice ) {

	// The device's finalizer is called by hand, so the collector's timing does not matter. The
	// compass callback runs in both steps, so the finalizer runs twice on the same userdata.
	this->ExpectLua (
		"local button, compass = device.button, device.compass\n"
		"button:setCallback ( function () calls [ #calls + 1 ] = 'button' vexo.deleteLuaData ( button ) end )\n"
		"compass:setCallback ( function () calls [ #calls + 1 ] = 'compass' getmetatable ( device ).__gc ( device ) end )\n"
	);
	// In the first step the press logs 'button' and deletes the userdata, so the release after it
	// finds no callback. In the second step only the compass still calls, which gives 'button
	// compass compass'.
	for ( int step = 0; step < 2; ++step ) {
		this->Write ( BUTTON_ID, VEXOSensor::BUTTON, ( uint8_t )1 );
		this->Write ( COMPASS_ID, VEXOSensor::COMPASS, 10.0f );
		this->Write ( BUTTON_ID, VEXOSensor::BUTTON, ( uint8_t )0 );
		this->Step ();
	}
	this->ExpectLua ( "expectEq ( table.concat ( calls, ' ' ), 'button compass compass' )" );
}
