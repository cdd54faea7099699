// Ease drivers: totals for any step sizes, opposing drivers, empty moves.
#include "VEXOAnimFixture.h"

// Runs Lua scripts that start drivers on transforms, move time on with step and check where the
// transforms end up. Each script begins its run with step ( 0 ), then takes steps that may overrun
// the span, so the tests also cover how the last step is clipped. The later tests free targets, or
// swap a driver's links, from script or from an end listener, so a driver must look again at what
// it still has before it writes.
TEST_F ( VEXOAnimFixture, EaseTotalsHoldForRandomSteps ) {
	// The fixed seed makes a failing run repeatable. Steps stay below 0.3, so a span of 1 needs at
	// least four of them, and the last one nearly always runs past the end; without clipping, the
	// total would overshoot 10 and -4. The tolerance covers the rounding of many small float
	// additions.
	this->Expect ( R"(
		math.randomseed ( 7 )
		for _, mode in ipairs { VEXOEaseType.LINEAR, VEXOEaseType.SMOOTH, VEXOEaseType.SHARP_EASE_IN, VEXOEaseType.FLAT } do
			local t = VEXOTransform.new ()
			local driver = t:moveLoc ( 10, -4, 0, 1, mode )
			step ( 0 )
			while driver:isActive () do step ( math.random () * 0.3 ) end
			local x, y = t:getLoc ()
			assert ( math.abs ( x - 10 ) < 1e-4 and math.abs ( y + 4 ) < 1e-4, mode .. ": " .. x .. ", " .. y )
		end
	)" );
}

TEST_F ( VEXOAnimFixture, LinearMoveAddsPerStep ) {
	// Three steps of 0.3 use 0.9 of the span and add 3 each; the fourth has only 0.1 left and adds
	// 1. Formatting to three decimals hides float rounding.
	this->Expect ( R"(
		local t = VEXOTransform.new ()
		t:moveLoc ( 10, 0, 0, 1, VEXOEaseType.LINEAR )
		step ( 0 )
		local seen = {}
		for i = 1, 4 do
			local before = t:getLoc ()
			step ( 0.3 )
			seen [ i ] = string.format ( "%.3f", t:getLoc () - before )
		end
		assert ( table.concat ( seen, " " ) == "3.000 3.000 3.000 1.000", table.concat ( seen, " " ))
	)" );
}

TEST_F ( VEXOAnimFixture, OpposingDriversCancelAndEmptyMovesWriteNothing ) {
	// Both drivers write the same attribute, so this holds only if each adds its own change and
	// does not store an absolute position: 1 + 5 - 5 stays 1. The zero length move then gives 1 +
	// 10 = 11 with no step and returns nil, while the empty move does return a driver.
	this->Expect ( R"(
		local t = VEXOTransform.new ()
		t:setLoc ( 1, 2, 3 )
		t:moveLoc ( 5, 0, 0, 1 )
		t:moveLoc ( -5, 0, 0, 1 )
		step ( 0 )
		step ( 0.37, 4 )
		local x = t:getLoc ()
		assert ( math.abs ( x - 1 ) < 1e-5, x )

		assert ( t:moveLoc ( 10, 0, 0, 0 ) == nil, "a zero length moves at once" )
		assert ( t:getLoc () == 11 )
		local empty = t:moveLoc ( 0, 0, 0, 2 )
		assert ( empty ~= nil )
		step ( 1 )
		assert ( t:getLoc () == 11 )
	)" );
}

TEST_F ( VEXOAnimFixture, SourceLinkLandsOnAMovingSource ) {
	// The source moves by 3 before each quarter step, so it ends at 12, and the target must reach
	// 12 and not the place the source had at the start. Steps of 0.25 are exact in binary, so four
	// of them end the span of 1 exactly.
	this->Expect ( R"(
		local source = VEXOTransform.new ()
		local target = VEXOTransform.new ()
		local driver = VEXOEaseDriver.new ()
		driver:reserveLinks ( 1 )
		driver:setLink ( 1, target, VEXOTransform.ATTR_X_LOC, source, VEXOTransform.ATTR_X_LOC, VEXOEaseType.SMOOTH )
		driver:setSpan ( 1 )
		driver:start ()
		step ( 0 )
		for i = 1, 4 do
			source:addLoc ( 3 )
			step ( 0.25 )
		end
		assert ( not driver:isActive ())
		assert ( math.abs ( target:getLoc () - source:getLoc ()) < 1e-5 )
	)" );
}

TEST_F ( VEXOAnimFixture, DeadTargetIsDropped ) {
	// No script variable keeps the transform, so the collector can free it before the first step;
	// the driver alone must not count on it being there.
	this->Expect ( R"(
		local driver = VEXOTransform.new ():moveLoc ( 1, 0, 0, 1 )
		collectgarbage ()
		step ( 0 )
		step ( 0.5, 3 )
		assert ( not driver:isActive ())
	)" );
}

TEST_F ( VEXOAnimFixture, TargetCollectedByTheEndListenerIsLeftAlone ) {
	// The step of 1 passes the span of 0.5, so the listener drops the last script reference within
	// the very step that would write the final change. It collects twice because Lua finalizes a
	// userdata in one cycle and frees its memory in a later one.
	this->Expect ( R"(
		local t = VEXOTransform.new ()
		local driver = t:moveLoc ( 1, 0, 0, 0.5 )
		local ended = false
		driver:setListener ( VEXOTimer.EVENT_TIMER_END_SPAN, function ()
			ended = true
			t = nil
			collectgarbage ()
			collectgarbage ()
		end )
		step ( 0 )
		step ( 1 )
		assert ( ended and not driver:isActive ())
	)" );
}

// The end listener runs inside the driver's step, before its links are read:
// links reserved anew there (none, or more than the driver keeps inline) are
// the ones the step applies, with the eased change from half way to the end.
TEST_F ( VEXOAnimFixture, LinksReservedAgainByTheEndListenerAreTheOnesApplied ) {
	// After 0.25 of the 0.5 span, t stands at 0.5 and stays there, as its link is gone. The new
	// link gets the remaining half of its 4, which is 2. With a count of 5 only the last slot is
	// set, so the four empty ones must be passed over. These values are exact in binary, hence the
	// plain ==.
	this->Expect ( R"(
		for _, count in ipairs { 0, 1, 5 } do
			local t = VEXOTransform.new ()
			local other = VEXOTransform.new ()
			local driver = t:moveLoc ( 1, 0, 0, 0.5, VEXOEaseType.LINEAR )
			driver:setListener ( VEXOTimer.EVENT_TIMER_END_SPAN, function ()
				driver:reserveLinks ( count )
				if count > 0 then driver:setLink ( count, other, VEXOTransform.ATTR_X_LOC, 4, VEXOEaseType.LINEAR ) end
				collectgarbage ()
			end )
			step ( 0 )
			step ( 0.25 )
			step ( 1 )
			local x, otherX = t:getLoc (), other:getLoc ()
			assert ( x == 0.5 and otherX == (( count > 0 ) and 2 or 0 ), count .. ": " .. x .. ", " .. otherX )
		end
	)" );
}

// A listener in the walk stops and collects the drivers due next, and the
// targets of those after them, while the walk has already asked ahead for
// what they would touch.
TEST_F ( VEXOAnimFixture, DriversAndTargetsCollectedAheadOfTheWalkAreLeftAlone ) {
	// Only the first driver has the short span, so its listener runs while the other seven are
	// still due. Entries 2 and 3 are nil afterwards, which is why the last loop starts at 4;
	// drivers 4 to 6 live on without targets and must still end.
	this->Expect ( R"(
		local props, drivers = {}, {}
		for i = 1, 8 do
			props [ i ] = VEXOTransform.new ()
			drivers [ i ] = props [ i ]:moveRot ( 0, 0, 90, ( i == 1 ) and 0.5 or 2, VEXOEaseType.LINEAR )
		end
		drivers [ 1 ]:setListener ( VEXOTimer.EVENT_TIMER_END_SPAN, function ()
			for i = 2, 3 do drivers [ i ]:stop (); drivers [ i ] = nil; props [ i ] = nil end
			for i = 4, 6 do props [ i ] = nil end
			collectgarbage ()
			collectgarbage ()
		end )
		step ( 0 )
		step ( 1, 3 )
		for i = 7, 8 do
			local _, _, rot = props [ i ]:getRot ()
			assert ( math.abs ( rot - 90 ) < 1e-4, i .. ": " .. rot )
		end
		for i = 4, 8 do assert ( not drivers [ i ]:isActive (), i ) end
	)" );
}
