// Transforms and colours: composition with pivot, rotation wrapping,
// inheritance, world attributes; colour inheritance and clamping; links.
#include "VEXOAnimFixture.h"

#include <cstring>
#include <limits>

// Turned by 90 degrees, the point 1, 0 becomes 0, 1 and lands at 5, 1 once the location is added.
// The rotation is wrapped during the step, so getRot () is read after one; -90 becomes 270, but
// -360 becomes 360 and not 0. With one argument, setScl () and addScl () affect x and y and leave
// z as it was.
TEST_F ( VEXOAnimFixture, TransformComposesWithPivotAndWrapsZRotation ) {
	this->Expect ( R"(
		local function near ( a, b ) return math.abs ( a - b ) < 1e-4 end
		local t = VEXOTransform.new ()
		assert ( t:getWorldRot () == 0 )
		local dx, dy, dz = t:getWorldDir ()
		assert ( dx == 1 and dy == 0 and dz == 0 )

		t:setRot ( 0, 0, 90 )
		t:setLoc ( 5, 0, 0 )
		step ( 0.1 )
		assert ( near ( t:getWorldRot (), 90 ))
		local x, y = t:modelToWorld ( 1, 0, 0 )
		assert ( near ( x, 5 ) and near ( y, 1 ), x .. " " .. y )

		t:setLoc ( 0, 0, 0 )
		t:setPiv ( 10, 0, 0 )
		step ( 0.1 )
		x, y = t:modelToWorld ( 10, 0, 0 )
		assert ( near ( x, 0 ) and near ( y, 0 ), "the pivot sits at the location" )
		x, y = t:worldToModel ( 0, 0, 0 )
		assert ( near ( x, 10 ) and near ( y, 0 ))

		for _, case in ipairs {{ -90, 270 }, { 720, 0 }, { -360, 360 }} do
			t:setRot ( 0, 0, case [ 1 ])
			step ( 0.1 )
			local _, _, z = t:getRot ()
			assert ( z == case [ 2 ], case [ 1 ] .. " -> " .. z )
		end

		t:setScl ( 2 )
		local sx, sy, sz = t:getScl ()
		assert ( sx == 2 and sy == 2 and sz == 1 )
		t:addScl ( 1 )
		sx, sy, sz = t:getScl ()
		assert ( sx == 3 and sy == 3 and sz == 1 )
		t:seek ( 1, 2, 3, 0, 0, 0 )
		sx, sy, sz = t:getScl ()
		assert ( sx == 1 and sy == 1 and sz == 1, "seek aims the scale at 1" )
	)" );
}

// The child's 1, 0 is doubled to 2, 0, turned to 0, 2 and moved to 100, 2. Inheriting only the
// location gives the same place but no rotation. With a shear of 1, y rises by 1 for each unit of
// x. In the last check Lua keeps just the first result of each call around ==, so only x is
// compared.
TEST_F ( VEXOAnimFixture, TransformInheritanceAndWorldAttributes ) {
	this->Expect ( R"(
		local parent = VEXOTransform.new ()
		local child = VEXOTransform.new ()
		parent:setLoc ( 100, 0, 0 )
		step ( 0.1 )
		child:setParent ( parent ) -- the parent stays still: the child follows all the same
		step ( 0.1 )
		assert ( child:getWorldLoc () == 100 )
		parent:setRot ( 0, 0, 90 )
		parent:setScl ( 2, 2 )
		child:setLoc ( 1, 0, 0 )
		step ( 0.1 )
		local x, y = child:getWorldLoc ()
		assert ( math.abs ( x - 100 ) < 1e-4 and math.abs ( y - 2 ) < 1e-4, x .. " " .. y )
		assert ( math.abs ( child:getAttr ( VEXOTransform.ATTR_WORLD_Z_ROT ) - 90 ) < 1e-4 )
		assert ( math.abs ( child:getAttr ( VEXOTransform.ATTR_WORLD_X_SCL ) - 2 ) < 1e-4 )

		child:setParent ()
		step ( 0.1 )
		assert ( child:getWorldLoc () == 1 )

		child:setAttrLink ( VEXOTransform.INHERIT_LOC, parent, VEXOTransform.TRANSFORM_TRAIT )
		step ( 0.1 )
		x, y = child:getWorldLoc ()
		assert ( math.abs ( x - 100 ) < 1e-4 and math.abs ( y - 2 ) < 1e-4 )
		assert ( child:getWorldRot () == 0, "only the location is inherited" )

		child:setShearByX ( 1, 0 )
		step ( 0.1 )
		local _, sy = child:modelToWorld ( 0, 0, 0 )
		local _, sy1 = child:modelToWorld ( 1, 0, 0 )
		assert ( math.abs ( sy1 - sy - 1 ) < 1e-4, "shear follows without another change" )

		child:setScl ( 0, 1, 1 )
		child:setParent ()
		child:clearAttrLink ( VEXOTransform.INHERIT_LOC )
		step ( 0.1 )
		assert ( child:worldToModel ( 5, 0, 0 ) == child:modelToWorld ( 5, 0, 0 ), "a singular matrix is copied" )
	)" );
}

// Reading a colour value changes it: the first read of the red returns the 2 that was set, and the
// second returns 1. The seek takes half a second, so it needs the step of 0 first, as a new
// driver's first update does not advance it.
TEST_F ( VEXOAnimFixture, ColourInheritsAddsAndClamps ) {
	this->Expect ( R"(
		local parent = VEXOColor.new ()
		local added = VEXOColor.new ()
		local child = VEXOColor.new ()
		parent:setColor ( 0.5, 0.5, 0.5, 1 )
		added:setColor ( 0.1, 0.1, 0.1, 0 )
		child:setColor ( 1, 0, 1, 1 )
		child:setParent ( parent )
		child:setAttrLink ( VEXOColor.ADD_COLOR, added, VEXOColor.COLOR_TRAIT )
		step ( 0.1 )
		local probe = VEXOColor.new ()
		probe:setAttrLink ( VEXOColor.INHERIT_COLOR, child, VEXOColor.COLOR_TRAIT )
		step ( 0.1 )
		local r = probe:getAttr ( VEXOColor.ATTR_R_COL )
		assert ( r == 1, "probe's own colour" )

		child:setColor ( 2, 0.5, 0.5 )
		assert ( child:getAttr ( VEXOColor.ATTR_R_COL ) == 2, "GET answers before the clamp" )
		assert ( child:getAttr ( VEXOColor.ATTR_R_COL ) == 1, "then the stored value is clamped" )

		child:moveColor ( 0, 0, 0, -2, 0 )
		assert ( child:getAttr ( VEXOColor.ATTR_A_COL ) == -1, "immediate moves do not clamp" )

		local driver = child:seekColor ( 1, 0.5, 0.5, 1, 0.5 )
		assert ( driver ~= nil )
		step ( 0 )
		step ( 0.5 )
		assert ( child:getAttr ( VEXOColor.ATTR_A_COL ) == 1 )
	)" );
}

// The final colour is the child's times the parent's plus the added one: red is 1 * 0.5 + 0.1 =
// 0.6, green 0 * 0.5 + 0.1 = 0.1, and alpha 1 * 1 + 0 = 1.
TEST_F ( VEXOAnimFixture, ColourFinalColourCombinesParentAndAddedColour ) {
	// Read in C++: the final colour has no Lua getter.
	this->Expect ( R"(
		parent = VEXOColor.new ()
		added = VEXOColor.new ()
		child = VEXOColor.new ()
		parent:setColor ( 0.5, 0.5, 0.5, 1 )
		added:setColor ( 0.1, 0.1, 0.1, 0 )
		child:setColor ( 1, 0, 1, 1 )
		child:setParent ( parent )
		child:setAttrLink ( VEXOColor.ADD_COLOR, added, VEXOColor.COLOR_TRAIT )
		step ( 0.1 )
	)" );
	// The script leaves child as a global so that it can be fetched here, and that global still
	// refers to the object after the stack entry is popped.
	lua_getglobal ( this->L, "child" );
	VEXOLuaState state ( this->L );
	VEXOColor* child = state.GetLuaObject < VEXOColor >( -1, false );
	lua_pop ( this->L, 1 );
	ASSERT_NE ( child, nullptr );
	TQColorVec final = child->GetFinalColor ();
	EXPECT_NEAR ( final.mR, 0.6f, 1e-6 );
	EXPECT_NEAR ( final.mG, 0.1f, 1e-6 );
	EXPECT_NEAR ( final.mB, 0.6f, 1e-6 );
	EXPECT_NEAR ( final.mA, 1.0f, 1e-6 );

	this->Expect ( "child:setParent () step ( 0.1 )" );
	// The variable holds a copy, so it has to be read again after the step. Without the parent,
	// red is 1 + 0.1 = 1.1, which shows that the final colour is not clamped to 1.
	final = child->GetFinalColor ();
	EXPECT_NEAR ( final.mR, 1.1f, 1e-6 );
}

// An absolute link overwrites the location of 3 with the curve's value, while a relative one adds
// the curve's change: 3 + 10 = 13, even though the steps add up to 1.2. In the loop, 1.5 seconds
// go up by 10, back by 10 and up by 5, so 13 becomes 18. That also proves the failed setLink ()
// kept the old link, since otherwise the location would have stayed at 13.
TEST_F ( VEXOAnimFixture, AnimLinksAbsoluteAndRelative ) {
	this->Expect ( R"(
		local curve = VEXOAnimCurve.new ()
		curve:reserveKeys ( 2 )
		curve:setKey ( 1, 0, 0, VEXOEaseType.LINEAR )
		curve:setKey ( 2, 1, 10, VEXOEaseType.LINEAR )

		local t = VEXOTransform.new ()
		t:setLoc ( 3, 0, 0 )
		local anim = VEXOAnim.new ()
		anim:reserveLinks ( 1 )
		anim:setLink ( 1, curve, t, VEXOTransform.ATTR_X_LOC )
		assert ( anim:getLength () == 1 )
		anim:start ()
		local seen = {}
		for i = 1, 5 do
			step ( i == 1 and 0 or 0.25 )
			seen [ #seen + 1 ] = t:getLoc ()
		end
		assert ( table.concat ( seen, " " ) == "0 2.5 5 7.5 10", table.concat ( seen, " " ))
		assert ( not anim:isActive ())

		local r = VEXOTransform.new ()
		r:setLoc ( 3, 0, 0 )
		local relative = VEXOAnim.new ()
		relative:reserveLinks ( 1 )
		relative:setLink ( 1, curve, r, VEXOTransform.ATTR_X_LOC, true )
		relative:start ()
		step ( 0 )
		step ( 0.3, 4 )
		assert ( math.abs ( r:getLoc () - 13 ) < 1e-5, r:getLoc ())

		relative:setLink ( 1, curve, VEXOColor.new (), VEXOTransform.ATTR_X_LOC ) -- no such attribute: unchanged
		relative:setMode ( VEXOTimer.LOOP )
		relative:start ()
		step ( 0 )
		step ( 0.75, 2 )
		assert ( math.abs ( r:getLoc () - 18 ) < 1e-4, "a loop moves back by the whole change: " .. r:getLoc ())
	)" );
}

// The serialized text is Lua source that returns the new object when run. All numbers are exact in
// binary, so plain equality holds after the round trip, and within each group they differ, so
// swapped components would show. The step builds both matrices before points are sent through
// them; the three unit points bring out the shear along each axis.
TEST_F ( VEXOAnimFixture, TransformSavesEveryFieldAndReloadsThem ) {
	this->Expect ( R"(
		local t = VEXOTransform.new ()
		t:setPiv ( 1, 2, 3 )
		t:setLoc ( 4, 5, 6 )
		t:setRot ( 10, 20, 30 )
		t:setScl ( 2, 3, 4 )
		t:setShearByX ( 0.5, 0.25 )
		t:setShearByY ( 0.125, 0.75 )
		t:setShearByZ ( 1.5, 2.5 )

		local copy = loadstring ( VEXOSerializer.serializeToString ( t )) ()
		assert ( copy ~= t and copy:getClassName () == "VEXOTransform" )
		for _, getter in ipairs { "getPiv", "getLoc", "getRot", "getScl" } do
			local a = { t [ getter ]( t ) }
			local b = { copy [ getter ]( copy ) }
			assert ( a [ 1 ] == b [ 1 ] and a [ 2 ] == b [ 2 ] and a [ 3 ] == b [ 3 ], getter )
		end

		-- The shear has no getter: it shows in where points land.
		step ( 0.1 )
		for _, p in ipairs {{ 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }} do
			local x0, y0, z0 = t:modelToWorld ( p [ 1 ], p [ 2 ], p [ 3 ])
			local x1, y1, z1 = copy:modelToWorld ( p [ 1 ], p [ 2 ], p [ 3 ])
			assert ( x0 == x1 and y0 == y1 and z0 == z1, table.concat ( p, " " ))
		end
	)" );
}

// A file from before the z components, the x and y rotations and the shear
// were saved: those fields keep their construction values.
TEST_F ( VEXOAnimFixture, TransformLoadsTheOlderFileForm ) {
	// The old single angle, mDegrees, is read as the z rotation. The point 2, 2, 5 less the pivot
	// is 1, 0, 5; scaled it is 2, 0, 5, turned by 90 degrees 0, 2, 5, and with the location added
	// 30, 42, 5. The file text sits in a Lua long string, which a pair of closing square brackets
	// would end early, so keep the space between nested brackets when editing it.
	this->Expect ( R"(
		local old = [[
--VEXO
serializer = ... or VEXODeserializer.new ()

local function init ( objects )

	--Initializing Tables
	local table

	table = objects [ 0x2000 ]

	--VEXOTransform
	serializer:initObject (
		objects [ 0x1000 ],
		objects [ 0x2000 ],
		{
			[ "mPiv.mX" ] = 1,
			[ "mPiv.mY" ] = 2,
			[ "mLoc.mX" ] = 30,
			[ "mLoc.mY" ] = 40,
			[ "mScale.mX" ] = 2,
			[ "mScale.mY" ] = 3,
			[ "mDegrees" ] = 90,
		}
	)

end

--Declaring Objects
local objects = {

	--Declaring Tables
	[ 0x2000 ] = {},

	--Declaring Instances
	[ 0x1000 ] = serializer:registerObjectID ( VEXOTransform.new (), 0x1000 ),

}

init ( objects )

--Returning Tables
return objects [ 0x1000 ]
]]
		local t = loadstring ( old ) ()
		local function same ( getter, x, y, z )
			local a, b, c = t [ getter ]( t )
			assert ( a == x and b == y and c == z, getter .. ": " .. a .. " " .. b .. " " .. c )
		end
		same ( "getPiv", 1, 2, 0 )
		same ( "getLoc", 30, 40, 0 )
		same ( "getScl", 2, 3, 1 )
		same ( "getRot", 0, 0, 90 )

		-- Loading scheduled the update; no shear bends the result.
		step ( 0.1 )
		local x, y, z = t:modelToWorld ( 2, 2, 5 )
		assert ( math.abs ( x - 30 ) < 1e-4 and math.abs ( y - 42 ) < 1e-4 and z == 5, x .. " " .. y .. " " .. z )
	)" );
}

// The parent has settled in an earlier step before the child is linked, so no change of the parent
// can prompt the child to update. The seven steps show that the product is taken from the child's
// own colour every time: multiplying the result again would give 0.25 after the second step.
TEST_F ( VEXOAnimFixture, ColourTakesOnAParentThatNeverChanges ) {
	this->Expect ( R"(
		parent = VEXOColor.new ()
		parent:setColor ( 0.5, 0.5, 0.5, 1 )
		step ( 0.1 )
		child = VEXOColor.new ()
		child:setParent ( parent )
		step ( 0.1, 7 )
	)" );
	lua_getglobal ( this->L, "child" );
	VEXOLuaState state ( this->L );
	VEXOColor* child = state.GetLuaObject < VEXOColor >( -1, false );
	lua_pop ( this->L, 1 );
	ASSERT_NE ( child, nullptr );
	TQColorVec final = child->GetFinalColor ();
	EXPECT_FLOAT_EQ ( final.mR, 0.5f );
	EXPECT_FLOAT_EQ ( final.mG, 0.5f );
	EXPECT_FLOAT_EQ ( final.mB, 0.5f );
	EXPECT_FLOAT_EQ ( final.mA, 1.0f );
}

namespace {

// Three transforms made and held for a test, released when it ends.
struct ThreeTransforms {
	VEXOTransform* mTransforms [ 3 ];

	// The loop variable is a reference to the array's pointer, so the new object is stored in the
	// array itself. Retain () takes one reference for each transform, which the destructor gives
	// back.
	ThreeTransforms () {
		for ( VEXOTransform*& transform : this->mTransforms ) {
			transform = new VEXOTransform ();
			transform->Retain ();
		}
	}

	// Drops the one reference taken for each transform. A copy of this struct would release the
	// same pointers again, so it is used in place and not passed by value.
	~ThreeTransforms () {
		for ( VEXOTransform* transform : this->mTransforms ) {
			transform->Release ();
		}
	}

	// The index must be 0, 1 or 2, as it goes to the array without a check.
	VEXOTransform* operator [] ( size_t index ) const { return this->mTransforms [ index ]; }
};

} // namespace

//----------------------------------------------------------------//
// A child left as made takes its local matrix ready-made, and its product
// with a parent is folded; one whose fields differ until the build wraps
// them (a turn of 360) is built and multiplied in full. Both must come out
// the same bits under every parent, signed zeros, infinities and NaNs
// included, and without one.
TEST_F ( VEXOAnimFixture, AnUntouchedTransformMatchesOneBuiltFromTheSameFields ) {

	const float inf = std::numeric_limits < float >::infinity ();
	const float nan = std::numeric_limits < float >::quiet_NaN ();
	struct Parent { float mLoc [ 3 ]; float mRot; float mScl [ 3 ]; };
	// The first parent is an ordinary one with a mirrored y axis. The others put negative zeros,
	// infinities and NaNs into the location and scale, where leaving out a multiplication by 1 or
	// an addition of 0 could change the bits of the result.
	const Parent parents [] = {
		{{ -3.0f, 7.5f, 0.0f }, 33.0f, { 2.0f, -0.5f, 1.0f }},
		{{ -0.0f, -0.0f, -0.0f }, 0.0f, { 1.0f, 1.0f, 1.0f }},
		{{ 0.0f, 0.0f, 0.0f }, 0.0f, { -0.0f, -1.0f, -0.0f }},
		{{ 1.0f, -inf, 0.0f }, 90.0f, { inf, 1.0f, -inf }},
		{{ nan, 2.0f, 0.0f }, 0.0f, { 1.0f, nan, 1.0f }},
	};

	ThreeTransforms transforms;
	VEXOTransform& parent = *transforms [ 0 ];
	VEXOTransform& untouched = *transforms [ 1 ];
	VEXOTransform& built = *transforms [ 2 ];

	// Compares bytes because float equality would be wrong in both directions here: it treats 0
	// and -0 as equal, and a NaN as different from itself.
	auto same = [ & ]() {
		return memcmp ( untouched.GetLocalToWorldMtx ().m, built.GetLocalToWorldMtx ().m, sizeof ( TQAffine3D )) == 0;
	};

	untouched.SetParent ( &parent );
	built.SetParent ( &parent );
	for ( const Parent& fields : parents ) {
		parent.SetLoc ( fields.mLoc [ 0 ], fields.mLoc [ 1 ], fields.mLoc [ 2 ]);
		parent.SetRot ( 0.0f, 0.0f, fields.mRot );
		parent.SetScl ( fields.mScl [ 0 ], fields.mScl [ 1 ], fields.mScl [ 2 ]);
		// The parent's update brings both children up to date with it, so neither is scheduled
		// here itself.
		parent.ScheduleUpdate ();
		// Set anew for each parent, as every build wraps the 360 back to 0. Without this, from the
		// second parent on both children would hold the same untouched fields and the comparison
		// would prove nothing.
		built.SetRot ( 0.0f, 0.0f, 360.0f );
		Step ( 0.1f );
		// Confirms that the turn was wrapped in this step, which means the matrix really was built
		// from the fields.
		EXPECT_EQ ( built.GetRot ().mZ, 0.0f );
		EXPECT_TRUE ( same ()) << "parent at " << fields.mLoc [ 0 ] << ", " << fields.mLoc [ 1 ] << " turned " << fields.mRot;
		// True for the first parent only. Elements 9 to 11 of the matrix hold the translation, and
		// a child at the origin takes on its parent's x of -3. This guards against both children
		// agreeing merely because neither inherited anything.
		if ( &fields == parents ) {
			EXPECT_EQ ( untouched.GetLocalToWorldMtx ().m [ 9 ], -3.0f ) << "the parent's place is taken on";
		}
	}

	untouched.SetParent ( nullptr );
	built.SetParent ( nullptr );
	// A turn of 720 wraps to 0 just as 360 does, so the full build is also compared when there is
	// no parent.
	built.SetRot ( 0.0f, 0.0f, 720.0f );
	Step ( 0.1f );
	EXPECT_TRUE ( same ());
}

//----------------------------------------------------------------//
// A link to a parent's matrix holds that matrix: re-pointed to another
// parent it holds the new one's, and re-pointed to a number it holds none.
TEST_F ( VEXOAnimFixture, AnInheritedMatrixFollowsItsLinkAsItIsRepointed ) {

	ThreeTransforms transforms;
	VEXOTransform& first = *transforms [ 0 ];
	VEXOTransform& second = *transforms [ 1 ];
	VEXOTransform& child = *transforms [ 2 ];
	first.SetLoc ( 1.0f, 0.0f, 0.0f );
	second.SetLoc ( 0.0f, 2.0f, 0.0f );
	first.ScheduleUpdate ();
	second.ScheduleUpdate ();

	// Attribute IDs carry the type that declares them: the inherit link belongs to VEXOTransform,
	// while the matrix and the world location come from VEXOTransformBase.
	uint32_t inherit = VEXOAttrOp::PackID ( TQTypeID < VEXOTransform >::GetID (), VEXOTransform::INHERIT_TRANSFORM );
	uint32_t base = TQTypeID < VEXOTransformBase >::GetID ();
	// Points into the child's own matrix, so each later step shows through it without fetching it
	// again.
	const float* world = child.GetLocalToWorldMtx ().m;

	child.SetParent ( &first );
	Step ( 0.1f );
	EXPECT_EQ ( world [ 9 ], 1.0f );

	// Links the matrix directly instead of through SetParent (), so the child is scheduled by hand
	// afterwards.
	child.SetAttrLink ( inherit, &second, VEXOAttrOp::PackID ( base, VEXOTransformBase::TRANSFORM_TRAIT ));
	child.ScheduleUpdate ();
	Step ( 0.1f );
	// An x of 0 shows that the first parent's matrix was replaced and not combined with the
	// second's.
	EXPECT_EQ ( world [ 9 ], 0.0f );
	EXPECT_EQ ( world [ 10 ], 2.0f );

	// The source is still the second transform, whose world y is 2, but this attribute is a single
	// number. The child must fall back to its own y of 0 and not keep the matrix it held before.
	child.SetAttrLink ( inherit, &second, VEXOAttrOp::PackID ( base, VEXOTransformBase::ATTR_WORLD_Y_LOC ));
	child.ScheduleUpdate ();
	Step ( 0.1f );
	EXPECT_EQ ( world [ 10 ], 0.0f ) << "a number is no matrix to inherit";
}
