// Animation curves: sampling under each wrap mode, single keys, weights.
#include "VEXOAnimFixture.h"

// Samples animation curves from Lua chunks; a failed assert raises an error, which Expect turns
// into a test failure. Keys are numbered from 1, have to be reserved before they are set, and
// carry a time, a value and an ease that shapes the stretch up to the next key. The last test also
// hands a curve to an anim and sets up an ease driver, both writing the same color attribute, so
// the order of its steps decides the values it expects.
TEST_F ( VEXOAnimFixture, CurveValuesUnderEachWrapMode ) {
	// With linear keys 0 at time 0 and 10 at time 1, a value is ten times the time after wrapping.
	// WRAP takes 1 back to 0 and 1.25 to 0.25. MIRROR folds 1.25 to 0.75 and 2.25 to 0.25, but
	// holds the first value before the first key. APPEND adds 10 for each whole span: 2.5 gives 20
	// + 5, and -0.5 gives -10 + 5.
	this->Expect ( R"(
		local curve = VEXOAnimCurve.new ()
		curve:reserveKeys ( 2 )
		curve:setKey ( 1, 0, 0, VEXOEaseType.LINEAR )
		curve:setKey ( 2, 1, 10, VEXOEaseType.LINEAR )
		local cases = {
			{ VEXOAnimCurve.CLAMP, -1, 0 }, { VEXOAnimCurve.CLAMP, 0.25, 2.5 }, { VEXOAnimCurve.CLAMP, 3, 10 },
			{ VEXOAnimCurve.WRAP, 1, 0 }, { VEXOAnimCurve.WRAP, 1.25, 2.5 },
			{ VEXOAnimCurve.MIRROR, 1.25, 7.5 }, { VEXOAnimCurve.MIRROR, 2.25, 2.5 }, { VEXOAnimCurve.MIRROR, -0.5, 0 },
			{ VEXOAnimCurve.APPEND, 2.5, 25 }, { VEXOAnimCurve.APPEND, -0.5, -5 },
		}
		for _, case in ipairs ( cases ) do
			curve:setWrapMode ( case [ 1 ])
			local value = curve:getValueAtTime ( case [ 2 ])
			assert ( math.abs ( value - case [ 3 ]) < 1e-4, case [ 1 ] .. " at " .. case [ 2 ] .. ": " .. value )
		end
	)" );
}

TEST_F ( VEXOAnimFixture, CurveEaseWeightFlatAndSingleKey ) {
	// The ease on key 1 governs the whole stretch to key 2, which is why FLAT still gives 0 at
	// 0.99. A single key has no span to wrap in, so its value must come back before, at and after
	// its time under each mode number tried; a curve with no keys gives 0.
	this->Expect ( R"(
		local curve = VEXOAnimCurve.new ()
		curve:reserveKeys ( 2 )
		curve:setKey ( 1, 0, 0, VEXOEaseType.SMOOTH, 0 )
		curve:setKey ( 2, 1, 10 )
		assert ( math.abs ( curve:getValueAtTime ( 0.25 ) - 2.5 ) < 1e-5, "weight 0 is linear" )
		curve:setKey ( 1, 0, 0, VEXOEaseType.FLAT )
		assert ( curve:getValueAtTime ( 0.99 ) == 0, "a flat key holds" )

		local single = VEXOAnimCurve.new ()
		single:reserveKeys ( 1 )
		single:setKey ( 1, 2, 7 )
		for _, mode in ipairs { 0, 1, 2, 3 } do
			single:setWrapMode ( mode )
			for _, t in ipairs { -5, 2, 9 } do
				assert ( single:getValueAtTime ( t ) == 7, mode .. " " .. t )
			end
		end
		assert ( VEXOAnimCurve.new ():getValueAtTime ( 1 ) == 0, "no keys" )
		single:setKey ( 2, 0, 0 ) -- out of range: logged, nothing changes
		assert ( single:getValueAtTime ( 0 ) == 7 )
	)" );
}

TEST_F ( VEXOAnimFixture, QuatAndVecCurvesRoundTrip ) {
	// The angles are compared with a tolerance, the vector exactly: half way between 0, 0, 0 and
	// 2, 4, 8 lies 1, 2, 4, which floats hold without rounding.
	this->Expect ( R"(
		local quat = VEXOAnimCurveQuat.new ()
		quat:reserveKeys ( 2 )
		quat:setKey ( 1, 0, 10, 20, 30 )
		quat:setKey ( 2, 1, 0, 0, 90 )
		local x, y, z = quat:getValueAtTime ( 0 )
		assert ( math.abs ( x - 10 ) < 1e-3 and math.abs ( y - 20 ) < 1e-3 and math.abs ( z - 30 ) < 1e-3, x .. " " .. y .. " " .. z )

		local vec = VEXOAnimCurveVec.new ()
		vec:reserveKeys ( 2 )
		vec:setKey ( 1, 0, 0, 0, 0, VEXOEaseType.LINEAR )
		vec:setKey ( 2, 1, 2, 4, 8 )
		x, y, z = vec:getValueAtTime ( 0.5 )
		assert ( x == 1 and y == 2 and z == 4 )
	)" );
}

// A count that cannot be had is refused at once, before anything is
// resized, so the keys and samples keep their count and values.
TEST_F ( VEXOAnimFixture, HugeReservesLogAndLeaveTheirObjectAsItWas ) {
	// The count 1e8 fits in 32 bits, so a range check on the integer alone would let it through.
	// Afterwards the anim sets red to 0.25 and the driver adds its 0.5 to reach 0.75, so the anim
	// has to be applied first. The step of 0 comes before the step of 1 because the first step
	// after a start does not advance a driver.
	this->Expect ( R"(
		local curve = VEXOAnimCurve.new ()
		curve:reserveKeys ( 2 )
		curve:setKey ( 1, 0, 0, VEXOEaseType.LINEAR )
		curve:setKey ( 2, 1, 1, VEXOEaseType.LINEAR )
		local tint = VEXOColor.new ()
		local anim = VEXOAnim.new ()
		anim:reserveLinks ( 1 )
		anim:setLink ( 1, curve, tint, VEXOColor.ATTR_R_COL )
		local driver = VEXOEaseDriver.new ()
		driver:reserveLinks ( 1 )
		driver:setLink ( 1, tint, VEXOColor.ATTR_R_COL, 0.5, VEXOEaseType.LINEAR )
		driver:setSpan ( 1 )

		for _, count in ipairs { 1e10, 2 ^ 32 - 1, 1e12, 1e8 } do
			curve:reserveKeys ( count )
			anim:reserveLinks ( count )
			driver:reserveLinks ( count )
		end
		assert ( curve:getLength () == 1 )
		assert ( curve:getValueAtTime ( 0.5 ) == 0.5, curve:getValueAtTime ( 0.5 ))
		anim:apply ( 0.25 )
		assert ( tint:getAttr ( VEXOColor.ATTR_R_COL ) == 0.25, "the anim kept its link" )
		driver:start ()
		step ( 0 )
		step ( 1 )
		local red = tint:getAttr ( VEXOColor.ATTR_R_COL )
		assert ( math.abs ( red - 0.75 ) < 1e-6, "the driver kept its link: " .. red )

		curve:reserveKeys ( 0 )
		assert ( curve:getLength () == 0, "a small count is still taken" )
	)" );
	// The log is still there to search, as Expect takes it only when the chunk has failed. One
	// match is enough here; the asserts in the chunk check each object.
	EXPECT_NE ( this->TakeLog ().find ( "cannot reserve" ), std::string::npos );
}
