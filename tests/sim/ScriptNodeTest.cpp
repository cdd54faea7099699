// Script nodes: reserving attributes, addressing them by index, and the
// update callback.
#include "SimFixture.h"

#include "sim/TQTypeID.h"

#include <string>

// Exercises the attribute store of script nodes from Lua and through direct C++ calls, then the
// callback that runs in a node pass. Attributes are floats in slots numbered from 0 up to the
// reserved count minus one, and a missing slot or a bad count shows up as a log message while the
// chunk runs on. The first two tests therefore take the log, run a chunk to its end and count
// messages, so a new access to a missing slot in a chunk changes the expected count.
class ScriptNodeTest : public SimFixture {};

//----------------------------------------------------------------//
TEST_F ( ScriptNodeTest, AttributesAreAddressedByTheIndexPartOfTheirId ) {

	// Another class's type part with a small index still addresses that index.
	uint32_t foreignID = VEXOAttrOp::PackID ( TQTypeID < VEXOActionMgr >::GetID (), 2 );
	lua_pushnumber ( this->L, foreignID );
	lua_setglobal ( this->L, "FOREIGN_2" );
	// Taken here so that the count after the chunk covers this chunk's messages alone.
	this->TakeLog ();

	EXPECT_TRUE ( this->RunLua (
		"local node = VEXOScriptNode.new ()\n"
		"expectEq ( node:getAttr ( 0 ), nil, 'fresh node' )\n"
		"node:reserveAttrs ()\n"
		"node:reserveAttrs ( 0 )\n"
		"expectEq ( node:getAttr ( 0 ), nil, 'no attributes' )\n"
		"node:reserveAttrs ( 3 )\n"
		"expectEq ( node:getAttr ( 2 ), 0, 'new attributes are 0' )\n"
		"expectEq ( node:getAttr ( 3 ), nil, 'index equal to the count' )\n"
		"node:setAttr ( 2, 4.5 )\n"
		"expectEq ( node:getAttr ( 2 ), 4.5, 'last index' )\n"
		"expectEq ( node:getAttr ( FOREIGN_2 ), 4.5, 'foreign class part' )\n"
		"node:reserveAttrs ( 3 )\n"
		"expectEq ( node:getAttr ( 2 ), 0, 'reserving again clears' )\n"
	));
	std::string log = this->TakeLog ();
	// The three misses are index 0 on the fresh node, index 0 after reserving none, and index 3
	// with three attributes. The read through FOREIGN_2 finds slot 2 and logs nothing.
	EXPECT_EQ ( CountOf ( log, "No such attribute" ), 3u ) << log;
}

//----------------------------------------------------------------//
TEST_F ( ScriptNodeTest, HugeReservationsFailWithAMessageAndLeaveTheAttributesAsTheyWere ) {

	this->TakeLog ();
	EXPECT_TRUE ( this->RunLua (
		"local node = VEXOScriptNode.new ()\n"
		"node:reserveAttrs ( 2 )\n"
		"node:setAttr ( 1, 7 )\n"
		"for _, count in ipairs { 65536, 4294967295, 1e300 } do\n"
		"	node:reserveAttrs ( count )\n"
		"	expectEq ( node:getAttr ( 1 ), 7, 'after reserving ' .. count )\n"
		"end\n"
		"node:reserveAttrs ( 65535 )\n"
		"expectEq ( node:getAttr ( 65534 ), 0, 'the largest reservation' )\n"
	));
	std::string log = this->TakeLog ();
	// One message for each count in the loop: 65536 is the first value past the limit, and the
	// other two lie far beyond it. The 65535 that follows is accepted, so it adds none, and its
	// last slot is 65534.
	EXPECT_EQ ( CountOf ( log, "is out of acceptable range [0, 65535]" ), 3u ) << log;
}

//----------------------------------------------------------------//
TEST_F ( ScriptNodeTest, AttributeOperationsFollowTheContract ) {

	VEXOScriptNode* node = this->Make < VEXOScriptNode >();
	ASSERT_TRUE ( node->ReserveAttrs ( 1 ));

	VEXOAttrOp op;
	op.SetValue < float >( 2.0f );
	EXPECT_TRUE ( node->ApplyAttrOp ( 0, op, VEXOAttrOp::ADD ));
	EXPECT_EQ ( op.mFlags, VEXOAttrOp::ATTR_READ_WRITE );
	// The same op is used twice because ADD leaves its value alone: the new attribute goes from 0
	// to 2, then to 4. Had the first call written the sum back into the op, a third ADD would be
	// needed to tell the difference, so keep both the value and the count in step with the 4
	// below.
	EXPECT_TRUE ( node->ApplyAttrOp ( 0, op, VEXOAttrOp::ADD ));
	EXPECT_EQ ( node->GetAttributeValue < float >( 0, -1.0f ), 4.0f );

	// A value of another type changes nothing.
	VEXOAttrOp other;
	other.SetValue < double >( 9.0 );
	// Both operations are tried with the double, since a converted value would show either way:
	// SET would leave 9 and ADD would leave 13, not 4.
	node->ApplyAttrOp ( 0, other, VEXOAttrOp::SET );
	node->ApplyAttrOp ( 0, other, VEXOAttrOp::ADD );
	EXPECT_EQ ( node->GetAttributeValue < float >( 0, -1.0f ), 4.0f );

	VEXOAttrOp missing;
	// Index 1 equals the count, so it is the first missing slot; the op must come back with no
	// flags as well as the false result.
	EXPECT_FALSE ( node->ApplyAttrOp ( 1, missing, VEXOAttrOp::CHECK ));
	EXPECT_EQ ( missing.mFlags, 0u );
}

//----------------------------------------------------------------//
TEST_F ( ScriptNodeTest, CallbackGetsTheNodeAfterItPulledItsLinks ) {

	// The source's 3 is pulled into attribute 0 before the callback doubles it into attribute 1,
	// giving 6. The same order explains the last check: the 4 has already arrived when the second
	// callback raises its error.
	EXPECT_TRUE ( this->RunLua (
		"local source, node = VEXOScriptNode.new (), VEXOScriptNode.new ()\n"
		"source:reserveAttrs ( 1 )\n"
		"node:reserveAttrs ( 2 )\n"
		"node:setAttrLink ( 0, source )\n"
		"local seen\n"
		"node:setCallback ( function ( self )\n"
		"	seen = self\n"
		"	self:setAttr ( 1, self:getAttr ( 0 ) * 2 )\n"
		"end )\n"
		"source:setAttr ( 0, 3 )\n"
		"step ()\n"
		"expectEq ( seen, node )\n"
		"expectEq ( node:getAttr ( 1 ), 6 )\n"
		"node:setCallback ( function () error ( 'callback failed' ) end )\n"
		"source:setAttr ( 0, 4 )\n"
		"step ()\n"
		"expectEq ( node:getAttr ( 0 ), 4, 'a failing callback does not stop the pass' )\n"
	));
}
