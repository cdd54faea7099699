// The input manager: device and sensor tables, the checks made when records
// are written and replayed, and when events reach their sensors.
#include "VXHSimFixture.h"

#include "sim/VEXOInputDevice.h"
#include "sim/VEXOSensor.h"
#include "sim/VEXOTouchSensor.h"

class VEXOInputMgrTest : public VXHSimFixture {
protected:
	void SetUp () override {
		VXHSimFixture::SetUp ();
		this->ExpectLua (
			"touches = {}\n"
			"VEXOInputMgr.device.touch:setCallback ( function ( event, slot, x, y, taps )\n"
			"	touches [ #touches + 1 ] = string.format ( '%d:%d:%g,%g', event, slot, x or -1, y or -1 )\n"
			"end )\n"
		);
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOInputMgrTest, HostSetUpIsPublishedToScripts ) {

	this->ExpectLua (
		"expectEq ( VEXOInputMgr.configuration, 'iPhone' )\n"
		"expectEq ( VEXOInputMgr.device:getClassName (), 'VEXOInputDevice' )\n"
		"expectEq ( VEXOInputMgr.device.touch:getClassName (), 'VEXOTouchSensor' )\n"
		"expectEq ( VEXOInputDevice.new (), nil, 'scripts cannot create devices' )\n"
		"expectEq ( VEXOTouchSensor.new (), nil, 'or sensors' )\n"
		"expectEq ( VEXOKeyboardSensor.new (), nil, 'of any kind' )\n"
	);
	EXPECT_NE ( this->TakeLog ().find ( "Method 'new' is unsupported" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( VEXOInputMgrTest, EventsForMissingOrOtherSensorsAreNotWritten ) {

	this->mInputMgr->SetSensor ( 0, 1, "button", VEXOSensor::BUTTON );
	this->mInputMgr->SetSensor ( 0, 2, "nothing", 9 );
	EXPECT_EQ ( this->mInputMgr->GetSensor ( 0, 2 ), nullptr );

	VXHInputEnqueueTouch ( 0, 1, 5, true, 1, 1 );		// a button
	VXHInputEnqueueTouch ( 0, 2, 5, true, 1, 1 );		// empty
	VXHInputEnqueueTouch ( 1, 0, 5, true, 1, 1 );		// no such device
	VXHInputEnqueueTouch ( 0, 200, 5, true, 1, 1 );	// beyond the table
	EXPECT_EQ ( this->mInputMgr->BeginEvent ( 0, 1, VEXOSensor::TOUCH ), nullptr );

	VXHInputReserveDevices ( 0 );
	VXHInputEnqueueTouch ( 0, 0, 5, true, 1, 1 );
	this->mInputMgr->Update ();
	this->ExpectLua ( "expectEq ( #touches, 0 )" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOInputMgrTest, EventsReachTheSensorInOrderAtTheStartOfTheNextStep ) {

	// An action started now sees the sensor in each step after the replay.
	this->ExpectLua (
		"seen = {}\n"
		"local thread = VEXOCoroutine.new ()\n"
		"thread:run ( function ()\n"
		"	while true do\n"
		"		seen [ #seen + 1 ] = #touches\n"
		"		coroutine.yield ()\n"
		"	end\n"
		"end )\n"
	);
	this->Frame ( 0.0 );

	VXHInputEnqueueTouch ( 0, 0, 7, true, 10, 20 );
	VXHInputEnqueueTouch ( 0, 0, 7, true, 15, 25 );
	this->ExpectLua ( "expectEq ( #touches, 0, 'nothing before the step' )" );

	this->Frame ( 1.5 / 60.0 );
	this->ExpectLua (
		"expectEq ( table.concat ( touches, ' ' ), '0:0:10,20 1:0:15,25' )\n"
		"expectEq ( seen [ #seen ], 2, 'the action ran after the replay' )\n"
	);

	// No step this frame: the event waits in the queue.
	VXHInputEnqueueTouch ( 0, 0, 7, false, 15, 25 );
	this->Frame ( 0.001 );
	this->ExpectLua ( "expectEq ( #touches, 2, 'no step, no replay' )" );
	this->Frame ( 1.0 / 60.0 );
	this->ExpectLua ( "expectEq ( touches [ 3 ], '2:0:15,25' )" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOInputMgrTest, ReplacingADeviceReleasesTheOldOne ) {

	VEXOInputDevice* first = this->mInputMgr->GetDevice ( 0 );
	first->Retain ();
	VXHInputSetDevice ( 0, "device" );
	VEXOInputDevice* second = this->mInputMgr->GetDevice ( 0 );
	EXPECT_NE ( first, second );
	EXPECT_EQ ( first->GetRefCount (), 1u ) << "only the test holds the first device";
	first->Release ();

	this->ExpectLua ( "expectEq ( VEXOInputMgr.device.touch, nil, 'the new device has no sensors yet' )" );
}

//----------------------------------------------------------------//
// A record whose sensor was replaced by one of another type is skipped
// whole, and the records after it still arrive.
TEST_F ( VEXOInputMgrTest, ReplayChecksEachRecordAgainstItsSensor ) {

	this->mInputMgr->SetSensor ( 0, 1, "touch2", VEXOSensor::TOUCH );
	VXHInputEnqueueTouch ( 0, 1, 3, true, 1, 2 );
	VXHInputEnqueueTouchCancel ( 0, 1 );
	VXHInputEnqueueTouch ( 0, 0, 4, true, 5, 6 );
	this->mInputMgr->SetSensor ( 0, 1, "wheel", VEXOSensor::WHEEL );

	this->mInputMgr->Update ();
	this->ExpectLua (
		"expectEq ( table.concat ( touches, ' ' ), '0:0:5,6' )\n"
		"expectEq ( VEXOInputMgr.device.wheel:getValue (), 0, 'the touch bytes never reached the wheel' )\n"
	);
}

//----------------------------------------------------------------//
// A host record cut short at the end of the queue reads zeros, and never the
// bytes a longer queue left behind.
TEST_F ( VEXOInputMgrTest, TruncatedRecordReadsZerosNotOldBytes ) {

	this->mInputMgr->SetSensor ( 0, 1, "joystick", VEXOSensor::JOYSTICK );
	TQStream* queue = this->mInputMgr->BeginEvent ( 0, 1, VEXOSensor::JOYSTICK );
	queue->Write < float >( 3.0f );
	queue->Write < float >( 4.0f );
	queue->Write < float >( 99.0f );		// left behind for the next step
	this->mInputMgr->Update ();

	queue = this->mInputMgr->BeginEvent ( 0, 1, VEXOSensor::JOYSTICK );
	queue->Write < float >( 7.0f );
	this->mInputMgr->Update ();
	this->ExpectLua (
		"local x, y = VEXOInputMgr.device.joystick:getVector ()\n"
		"expectEq ( x, 7 ) expectEq ( y, 0 )\n"
	);
}
