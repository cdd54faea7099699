// Timers: events and times per mode for given steps, key-frame rules, and
// spans that cannot be run.
#include "VEXOAnimFixture.h"

class VEXOTimerTest : public VEXOAnimFixture {
protected:
	// Every timer that logged () makes writes to the one global log, and each call of logged ()
	// replaces that table, so a test with two timers sees only what was logged since the second
	// was made. events () returns the text and empties the log, which is why tests call it once
	// just to drop the events of the start.
	void SetUp () override {
		// The base goes first because Expect () below needs the Lua state it sets up.
		VEXOAnimFixture::SetUp ();
		// A timer whose events are written to 'log' as "END0 LOOP BEGIN1 KEY2@0.5 …".
		this->Expect ( R"(
			function near ( a, b ) return math.abs ( a - b ) < 1e-5 end
			function logged ( mode, t0, t1 )
				log = {}
				local timer = VEXOTimer.new ()
				timer:setMode ( mode )
				timer:setSpan ( t0 or 0, t1 or 1 )
				timer:setListener ( VEXOTimer.EVENT_TIMER_END_SPAN, function ( t, n ) log [ #log + 1 ] = "END" .. n .. "@" .. string.format ( "%g", t:getTime ()) end )
				timer:setListener ( VEXOTimer.EVENT_TIMER_LOOP, function () log [ #log + 1 ] = "LOOP" end )
				timer:setListener ( VEXOTimer.EVENT_TIMER_BEGIN_SPAN, function ( t, n ) log [ #log + 1 ] = "BEGIN" .. n end )
				timer:setListener ( VEXOTimer.EVENT_TIMER_KEYFRAME, function ( t, key, n, time, value ) log [ #log + 1 ] = "KEY" .. key .. "@" .. time .. "=" .. value end )
				return timer
			end
			function events () local text = table.concat ( log, " " ); log = {}; return text end
		)" );
	}
};

// The first 0.4 counts as 0, so the three later steps reach 0.4, 0.8 and 1.2. The last one passes
// the end, and the time is held at 1 instead of keeping the extra 0.2.
TEST_F ( VEXOTimerTest, NormalTimerEndsOnceWithTheExactEnd ) {
	this->Expect ( R"(
		local timer = logged ( VEXOTimer.NORMAL ):start ()
		assert ( events () == "BEGIN0", "start" )
		step ( 0.4 ) -- the first update after a start has step 0
		step ( 0.4, 2 )
		assert ( events () == "", "no end before the third step" )
		step ( 0.4 )
		assert ( events () == "END0@1", "end with time 1 and 0 executions" )
		assert ( timer:getTimesExecuted () == 1 and timer:getTime () == 1 )
		assert ( not timer:isActive (), "stopped" )
	)" );
}

// The end listener sees the time with one span length already taken off: 2.5 gives 1.5 at the
// first wrap and 0.5 at the second. The end event carries the count before the wrap and the begin
// event the count after it.
TEST_F ( VEXOTimerTest, LoopTimerWrapsTwiceInOneStep ) {
	this->Expect ( R"(
		local timer = logged ( VEXOTimer.LOOP ):start ()
		step ( 0 )
		events ()
		step ( 2.5 )
		assert ( events () == "END0@1.5 LOOP BEGIN1 END1@0.5 LOOP BEGIN2" )
		assert ( near ( timer:getTime (), 0.5 ) and timer:isActive ())
	)" );
}

// Over the span 0 to 2 the time runs 2, 0.5, and then stops at 0 rather than -0.5. The looping
// form carries the rest over instead: 1 - 1.25 is -0.25, which wraps to 0.75.
TEST_F ( VEXOTimerTest, ReverseModesRunFromTheSpanEnd ) {
	this->Expect ( R"(
		local timer = logged ( VEXOTimer.REVERSE, 0, 2 ):start ()
		step ( 0 )
		assert ( timer:getTime () == 2 )
		step ( 1.5 )
		assert ( near ( timer:getTime (), 0.5 ))
		step ( 1 )
		assert ( timer:getTime () == 0 and not timer:isActive ())

		local loop = logged ( VEXOTimer.LOOP_REVERSE ):start ()
		step ( 0 )
		step ( 1.25 )
		assert ( near ( loop:getTime (), 0.75 ), loop:getTime ())
	)" );
}

// Three steps of 0.75 read as 2.25 although the span is only 1 long, so the time is not folded
// back into the span.
TEST_F ( VEXOTimerTest, ContinueTimeGrowsAcrossCycles ) {
	this->Expect ( R"(
		local timer = logged ( VEXOTimer.CONTINUE ):start ()
		step ( 0 )
		step ( 0.75, 3 )
		assert ( near ( timer:getTime (), 2.25 ), timer:getTime ())
		timer:setTime ( 2.25 )
		assert ( timer:getTime () == 2.25 )
		timer:setTime ( 0.25 )
		assert ( timer:getTime () == 0.25, "a time inside the span is kept exactly" )
	)" );
}

TEST_F ( VEXOTimerTest, PingPongBouncesAtTheEnd ) {
	this->Expect ( R"(
		local timer = logged ( VEXOTimer.PING_PONG ):start ()
		step ( 0 )
		timer:setTime ( 0.9 )
		events ()
		step ( 0.3 )
		assert ( near ( timer:getTime (), 0.8 ), timer:getTime ())
		step ( 0.3 )
		assert ( near ( timer:getTime (), 0.5 ), "moving down after the bounce" )
		step ( 0.7 )
		assert ( near ( timer:getTime (), 0.2 ), "bounced at the start" )
		assert ( events () == "END0@0.8 LOOP BEGIN1 END1@0.2 LOOP BEGIN2", "events" )
	)" );
}

// The steps cover 0 to 0.25, 0.25 to 0.5, 0.5 to 0.75 and 0.75 to 1, each without its end except
// the last. Key times are joined to the log unrounded, so keys and steps here are binary fractions
// that add up without error.
TEST_F ( VEXOTimerTest, KeyframesFireOverHalfOpenIntervals ) {
	this->Expect ( R"(
		local curve = VEXOAnimCurve.new ()
		curve:reserveKeys ( 3 )
		curve:setKey ( 1, 0, 10 )
		curve:setKey ( 2, 0.5, 20 )
		curve:setKey ( 3, 1, 30 )
		local timer = logged ( VEXOTimer.NORMAL )
		timer:setCurve ( curve )
		timer:start ()
		step ( 0 )
		events ()
		step ( 0.25 )
		assert ( events () == "KEY1@0=10", "first key on the first real step" )
		step ( 0.25 )
		assert ( events () == "", "a step ending on a key leaves it to the next" )
		step ( 0.25 )
		assert ( events () == "KEY2@0.5=20" )
		step ( 0.25 )
		assert ( events () == "KEY3@1=30 END0@1", "the end key fires on the final step" )
	)" );
}

// Half a second at speed -1 leads from 0 to -0.5, before the span's start, where the timer stops
// silently.
TEST_F ( VEXOTimerTest, NegativeSpeedLeavesTheSpanWithoutEndSpan ) {
	this->Expect ( R"(
		local timer = logged ( VEXOTimer.NORMAL ):start ()
		timer:setSpeed ( -1 )
		step ( 0 )
		events ()
		step ( 0.5 )
		assert ( events () == "" and not timer:isActive ())
	)" );
}

// Speed and mode are first set to something else, so that the calls without an argument have a
// visible effect: a timer still looping would log LOOP and BEGIN1 and stay active.
TEST_F ( VEXOTimerTest, SettersWithoutAnArgumentTakeTheirDefaults ) {
	this->Expect ( R"(
		local timer = logged ( VEXOTimer.LOOP ):start ()
		timer:setSpeed ( -1 )
		timer:setSpeed ()
		timer:setMode ()
		step ( 0 )
		events ()
		step ( 1 )
		assert ( events () == "END0@1", "speed 1 in the normal mode" )
		assert ( not timer:isActive ())
	)" );
}

// Each wrap logs three entries, so a step of 1e9 over a span of 1 would fill the log with billions
// if every wrap were reported. The last check compares the time with itself because NaN is the one
// value that differs from itself.
TEST_F ( VEXOTimerTest, HugeAndEmptyStepsStayBounded ) {
	this->Expect ( R"(
		local loop = logged ( VEXOTimer.LOOP ):start ()
		step ( 0 )
		events ()
		step ( 1e9 )
		assert ( #log <= 3 * ( VEXOTimer.LOOP + 5 ), #log )
		local time = loop:getTime ()
		assert ( time >= 0 and time < 1, time )

		local bounce = logged ( VEXOTimer.PING_PONG ):start ()
		step ( 0 )
		step ( 1 / 0 )
		time = bounce:getTime ()
		assert ( time >= 0 and time <= 1, time )

		for _, span in ipairs {{ 0, 0 }, { 1, 0 }} do
			local empty = logged ( VEXOTimer.LOOP, span [ 1 ], span [ 2 ]):start ()
			step ( 0.5 )
			assert ( not empty:isActive (), "an empty span stops" )
			assert ( empty:getTime () == span [ 1 ], "at its start" )
			empty:setTime ( 3 )
			assert ( empty:getTime () == empty:getTime (), "no NaN" )
		end
	)" );
}

// The speed must still be 2 after each rejected value, so 0.25 seconds advance the time by exactly
// 0.5.
TEST_F ( VEXOTimerTest, NonFiniteSpeedsAreIgnored ) {
	this->Expect ( R"(
		local timer = logged ( VEXOTimer.LOOP, 0, 10 ):start ()
		timer:setSpeed ( 2 )
		for _, bad in ipairs { math.huge, -math.huge, 0 / 0 } do
			timer:setSpeed ( bad )
			assert ( timer:getSpeed () == 2, "after " .. tostring ( bad ))
		end
		step ( 0 )
		step ( 0.25 )
		assert ( timer:getTime () == 0.5, timer:getTime ())
		timer:stop ()
	)" );
}
