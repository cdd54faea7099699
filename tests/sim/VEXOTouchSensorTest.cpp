// The touch sensor: slots, per-step flags, tap counts, the seventeenth touch
// and cancels.
#include "VXHSimFixture.h"

class VEXOTouchSensorTest : public VXHSimFixture {
protected:
	// The callback joins its arguments with commas, so a call reads as event, slot, x, y and tap
	// count. The events are 0 for down, 1 for move, 2 for up and 3 for cancel; '2,0,25,30,1' is an
	// up in slot 0 at 25, 30 that counted as one tap.
	void SetUp () override {
		VXHSimFixture::SetUp ();
		this->ExpectLua (
			"touch = VEXOInputMgr.device.touch\n"
			"calls = {}\n"
			"touch:setCallback ( function ( ... )\n"
			"	calls [ #calls + 1 ] = table.concat ( { ... }, ',' )\n"
			"end )\n"
			"function lastCall () return calls [ #calls ] end\n"
		);
	}

	// Queues a touch at the clock's time, optionally after moving it on.
	void Touch ( uint32_t touchID, bool down, float x, float y, double after = 0.0 ) {
		// The clock has to move before the touch is queued, as tap counts depend on the time
		// between touches.
		sClockTime += after;
		VXHInputEnqueueTouch ( 0, 0, touchID, down, x, y );
	}

	// Updates the input alone and leaves the clock where it is, so in these tests time passes only
	// through Touch ().
	void Step () {
		this->mInputMgr->Update ();
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOTouchSensorTest, OneTouchDownMoveAndUp ) {

	this->Touch ( 1, true, 10, 10 );
	this->Step ();
	this->ExpectLua (
		"expectEq ( lastCall (), '0,0,10,10,1', 'down' )\n"
		"expectEq ( touch:down (), true ) expectEq ( touch:isDown (), true ) expectEq ( touch:hasTouches (), true )\n"
	);

	// A down for a touch that is already live is a move, not a second down.
	this->Touch ( 1, true, 20, 30, 0.1 );
	this->Step ();
	this->ExpectLua (
		"expectEq ( lastCall (), '1,0,20,30,1', 'move' )\n"
		"expectEq ( touch:down (), false, 'went down in an earlier step' ) expectEq ( touch:isDown (), true )\n"
	);

	// This lift comes 0.1 seconds after the move and 5 units from it, which is near and quick
	// enough for a tap.
	this->Touch ( 1, false, 25, 30, 0.1 );
	this->Step ();
	this->ExpectLua (
		"expectEq ( lastCall (), '2,0,25,30,1', 'a quick up near the last move is a tap' )\n"
		"expectEq ( touch:up ( 0 ), true ) expectEq ( touch:isDown ( 0 ), false )\n"
		"local x, y, taps = touch:getTouch ( 0 )\n"
		"expectEq ( x, 25 ) expectEq ( y, 30 ) expectEq ( taps, 1 )\n"
	);

	// A step without events clears the up flag and gives the slot back; until then the lifted
	// touch can still be queried.
	this->Step ();
	this->ExpectLua (
		"expectEq ( touch:hasTouches (), false ) expectEq ( touch:up ( 0 ), false )\n"
		"expectEq ( select ( '#', touch:getActiveTouches ()), 0 )\n"
	);

	// A slow up, or one far from the last position, counts no tap.
	this->Touch ( 2, true, 100, 100, 1.0 );
	// Touches 2 and 3 go down and up within one step. Slot 0 stays taken by the lifted touch 2, so
	// touch 3 gets slot 1.
	this->Touch ( 2, false, 100, 100, 0.7 );
	this->Touch ( 3, true, 300, 300, 1.0 );
	this->Touch ( 3, false, 400, 300, 0.1 );
	this->Step ();
	this->ExpectLua (
		"expectEq ( calls [ #calls - 2 ], '2,0,100,100,0', 'slow up' )\n"
		"expectEq ( lastCall (), '2,1,400,300,0', 'far up, in the next slot' )\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOTouchSensorTest, QuickTapsNearbyCountUp ) {

	struct TapCase {
		float		mX;
		double		mAfter;			// seconds after the previous lift
		uint32_t	mTapCount;
	};
	// Distance is measured from the tap before, not from the first: 40 is 30 away from 10, while
	// 100 is 60 away from 40 and starts again at 1.
	const TapCase cases [] = {
		{ 10,	0.1,	2 },
		{ 40,	0.1,	3 },		// within 50 of the last tap
		{ 100,	0.1,	1 },		// 60 away
		{ 100,	0.7,	1 },		// too late
	};

	this->Touch ( 1, true, 10, 10 );
	this->Touch ( 1, false, 10, 10, 0.05 );
	this->Step ();

	uint32_t touchID = 2;
	for ( const TapCase& tapCase : cases ) {
		SCOPED_TRACE ( tapCase.mX );
		this->Touch ( touchID, true, tapCase.mX, 10, tapCase.mAfter );
		this->Step ();
		// Just one touch is live here, so getActiveTouches () yields a single slot that can be
		// handed straight to getTouch (), whose third result is the tap count.
		std::string check = "expectEq ( select ( 3, touch:getTouch ( touch:getActiveTouches ())), " + std::to_string ( tapCase.mTapCount ) + " )";
		this->ExpectLua ( check.c_str ());
		// The lift after 0.05 seconds at the same place makes this touch a tap that the next case
		// can build on. The next case also gets a fresh ID.
		this->Touch ( touchID++, false, tapCase.mX, 10, 0.05 );
		this->Step ();
	}

	// With no tap time nothing is recent enough.
	this->ExpectLua ( "touch:setTapTime ( 0 )" );
	// Place and delay would continue the count, so only the tap time of 0 can bring it back to 1.
	this->Touch ( 9, true, 100, 10, 0.01 );
	this->Step ();
	this->ExpectLua ( "expectEq ( select ( 3, touch:getTouch ( touch:getActiveTouches ())), 1 )" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOTouchSensorTest, SlotsAreReusedMostRecentlyFreedFirst ) {

	this->Touch ( 1, true, 0, 0 );
	this->Touch ( 2, true, 200, 0 );
	this->Step ();
	this->ExpectLua ( "expectEq ( table.concat ( { touch:getActiveTouches () }, ',' ), '0,1' )" );

	// A lift and a new touch in one step: the lifted slot is still taken.
	this->Touch ( 1, false, 0, 0 );
	this->Touch ( 3, true, 400, 0 );
	this->Step ();
	this->ExpectLua ( "expectEq ( lastCall (), '0,2,400,0,1', 'same step as the lift' )" );

	// Slot 0 was freed before slot 1, so touch 4 takes slot 1. The live touches are then listed as
	// 2,1, in the order they went down and not by slot number.
	this->Touch ( 2, false, 200, 0 );
	this->Step ();
	this->Touch ( 4, true, 600, 0 );
	this->Step ();
	this->ExpectLua (
		"expectEq ( lastCall (), '0,1,600,0,1', 'a later step takes the freed slot' )\n"
		"expectEq ( table.concat ( { touch:getActiveTouches () }, ',' ), '2,1' )\n"
		"expectEq ( touch:isDown (), true, 'the default slot is the first live touch' )\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOTouchSensorTest, SeventeenthTouchIsDropped ) {

	for ( uint32_t touchID = 1; touchID <= 17; ++touchID ) {
		this->Touch ( touchID, true, ( float )touchID * 100.0f, 0 );
	}
	// Touch 17 found no slot, so this move is again a new touch without room and adds no
	// seventeenth call.
	this->Touch ( 17, true, 5, 5 );
	this->Step ();
	this->ExpectLua (
		"expectEq ( #calls, 16 )\n"
		"expectEq ( select ( '#', touch:getActiveTouches ()), 16 )\n"
	);

	// Once a slot frees, the dropped touch's next move arrives as a new touch.
	this->Touch ( 1, false, 100, 0 );
	// The first step handles the lift with slot 0 still held, and the second has no events and
	// leaves it free.
	this->Step ();
	this->Step ();
	this->Touch ( 17, true, 1700, 0 );
	this->Step ();
	this->ExpectLua ( "expectEq ( lastCall (), '0,0,1700,0,1' )" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOTouchSensorTest, CancelClearsAndCallsBackOnlyWhenAccepted ) {

	// Down and cancel arrive in one step, so the single recorded call is the down.
	this->Touch ( 1, true, 0, 0 );
	VXHInputEnqueueTouchCancel ( 0, 0 );
	this->Step ();
	this->ExpectLua (
		"expectEq ( #calls, 1, 'no callback for the cancel' )\n"
		"expectEq ( touch:hasTouches (), false )\n"
		"expectEq ( select ( '#', touch:down ()), 0, 'no default slot after a full clear' )\n"
		"touch:setAcceptCancel ( true )\n"
	);

	// Once cancels are accepted, the callback gets the event number alone, without slot or
	// position.
	this->Touch ( 2, true, 0, 0 );
	VXHInputEnqueueTouchCancel ( 0, 0 );
	this->Step ();
	this->ExpectLua (
		"expectEq ( lastCall (), '3' )\n"
		"expectEq ( select ( '#', touch:getActiveTouches ()), 0 )\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOTouchSensorTest, QueriesOutsideTheSlots ) {

	// Slots run from 0 to 15. Numbers beyond them return no values at all, while an unused slot
	// within them returns zeros.
	this->ExpectLua (
		"expectEq ( select ( '#', touch:getTouch ( 20 )), 0 )\n"
		"expectEq ( table.concat ( { touch:getTouch ( 5 ) }, ',' ), '0,0,0' )\n"
		"expectEq ( select ( '#', touch:isDown ( 16 )), 0 )\n"
		"expectEq ( VEXOTouchSensor.TOUCH_CANCEL, 3 )\n"
	);

	// An up for a touch that is not live is ignored.
	this->Touch ( 8, false, 0, 0 );
	this->Step ();
	this->ExpectLua ( "expectEq ( #calls, 0 )" );
}
