// The node graph: link order, cycles, pulls across scheduled sources,
// rescheduling during the pass, the Lua link methods, long chains and eased
// attribute moves.
#include "SimFixture.h"

#include "foundation/TQInterpolate.h"

#include <string>

class NodeGraphTest : public SimFixture {
protected:

	void SetUp () override {
		SimFixture::SetUp ();
		// Script nodes that log their updates by name.
		ASSERT_TRUE ( this->RunLua (
			"log = {}\n"
			"function named ( name, count )\n"
			"	local node = VEXOScriptNode.new ()\n"
			"	node:reserveAttrs ( count or 3 )\n"
			"	node:setCallback ( function () log [ #log + 1 ] = name end )\n"
			"	return node\n"
			"end\n"
			"function takeLog ()\n"
			"	local text = table.concat ( log, ' ' )\n"
			"	log = {}\n"
			"	return text\n"
			"end\n"
		));
	}

	// A chain of script nodes, each attribute 0 linked to the one before.
	std::vector < VEXOScriptNode* > MakeChain ( uint32_t length ) {
		std::vector < VEXOScriptNode* > chain;
		for ( uint32_t i = 0; i < length; ++i ) {
			VEXOScriptNode* node = this->Make < VEXOScriptNode >();
			node->ReserveAttrs ( 1 );
			if ( i ) {
				node->SetAttrLink ( 0, chain.back (), 0 );
			}
			chain.push_back ( node );
		}
		return chain;
	}

	static void SetValue ( VEXONode& node, float value ) {
		VEXOAttrOp op;
		op.SetValue < float >( value );
		node.ApplyAttrOp ( 0, op, VEXOAttrOp::SET );
	}
};

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, NewLinksGoFirstAndUnlinkingReversesTheLinksKept ) {

	EXPECT_TRUE ( this->RunLua (
		"local s1, s2, s3, t = named ( 's1' ), named ( 's2' ), named ( 's3' ), named ( 't' )\n"
		"t:setAttrLink ( 0, s1 )\n"
		"t:setAttrLink ( 1, s2 )\n"
		"t:setAttrLink ( 2, s3 )\n"
		"step ()\n"
		"local function pull ()\n"
		"	takeLog ()\n"
		"	s1:scheduleUpdate () s2:scheduleUpdate () s3:scheduleUpdate ()\n"
		"	t:forceUpdate ()\n"
		"	local order = takeLog ()\n"
		"	step ()\n"
		"	return order\n"
		"end\n"
		"expectEq ( pull (), 's3 s2 s1 t', 'pull order' )\n"
		"t:clearAttrLink ( 1 )\n"
		"step ()\n"
		"expectEq ( pull (), 's1 s3 t', 'pull order after unlinking' )\n"
	));
}

//----------------------------------------------------------------//
// A link made between two queued nodes moves the target behind its source
// when it was ahead of it, wherever either stands, and leaves it where it is
// otherwise.
TEST_F ( NodeGraphTest, ALinkBetweenQueuedNodesPutsTheTargetBehindItsSource ) {

	EXPECT_TRUE ( this->RunLua (
		"local a, b, c, d = named ( 'a' ), named ( 'b' ), named ( 'c' ), named ( 'd' )\n"
		"step ()\n"
		"local function order ( link )\n"
		"	takeLog ()\n"
		"	a:scheduleUpdate () b:scheduleUpdate () c:scheduleUpdate () d:scheduleUpdate ()\n"
		"	link ()\n"
		"	step ()\n"
		"	return takeLog ()\n"
		"end\n"
		"expectEq ( order ( function () a:setAttrLink ( 0, c ) end ), 'b c a d', 'ahead, moved behind' )\n"
		// From here on a's link puts c ahead of a as a is scheduled.
		"expectEq ( order ( function () b:setAttrLink ( 0, d ) end ), 'c a d b', 'ahead, moved behind the tail' )\n"
		"expectEq ( order ( function () d:setAttrLink ( 1, a ) end ), 'c a d b', 'behind already, kept' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, CyclesTerminateInSchedulingAndUpdating ) {

	EXPECT_TRUE ( this->RunLua (
		"local a, b = named ( 'a', 2 ), named ( 'b', 2 )\n"
		"a:setAttr ( 0, 5 )\n"
		"b:setAttr ( 0, 7 )\n"
		"a:setAttrLink ( 1, b, 0 )\n"
		"b:setAttrLink ( 1, a, 0 )\n"
		"step ()\n"
		"takeLog ()\n"
		"a:setAttr ( 0, 6 )\n"
		"step ()\n"
		"expectEq ( takeLog (), 'a b', 'each node of the cycle once' )\n"
		"expectEq ( b:getAttr ( 1 ), 6, 'b pulled a' )\n"
		"expectEq ( a:getAttr ( 1 ), 7, 'a pulled b' )\n"
		"local selfLinked = named ( 'self', 2 )\n"
		"selfLinked:setAttr ( 0, 3 )\n"
		"selfLinked:setAttrLink ( 1, selfLinked, 0 )\n"
		"step ()\n"
		"expectEq ( selfLinked:getAttr ( 1 ), 3, 'a node linked to itself' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, PullsBringScheduledSourcesUpToDateFirst ) {

	EXPECT_TRUE ( this->RunLua (
		"local s, m, t = named ( 's' ), named ( 'm' ), named ( 't' )\n"
		"m:setAttrLink ( 0, s )\n"
		"t:setAttrLink ( 0, m )\n"
		"step ()\n"
		"takeLog ()\n"
		"s:setAttr ( 0, 4 )\n"
		"t:forceUpdate ()\n"
		"expectEq ( takeLog (), 's m t', 'sources first' )\n"
		"expectEq ( t:getAttr ( 0 ), 4, 'value through the chain' )\n"
		"step ()\n"
		"expectEq ( takeLog (), '', 'nothing left for the pass' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, RescheduledAfterItsOwnUpdateWaitsForTheNextPass ) {

	EXPECT_TRUE ( this->RunLua (
		"local a, b = named ( 'a' ), named ( 'b' )\n"
		"local once = true\n"
		"b:setCallback ( function () log [ #log + 1 ] = 'b' if once then once = false a:scheduleUpdate () end end )\n"
		"a:scheduleUpdate ()\n"
		"b:scheduleUpdate ()\n"
		"step ()\n"
		"expectEq ( takeLog (), 'a b', 'no second update in the same pass' )\n"
		"step ()\n"
		"expectEq ( takeLog (), 'a', 'a is due in the next pass' )\n"
		"step ()\n"
		"expectEq ( takeLog (), '', 'then idle' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, UpdateListenerRunsBeforeTheCallbackAfterThePulls ) {

	EXPECT_TRUE ( this->RunLua (
		"local s, t = named ( 's' ), named ( 't' )\n"
		"t:setAttrLink ( 0, s )\n"
		"s:setAttr ( 0, 2 )\n"
		"t:setListener ( VEXONode.EVENT_UPDATE, function ( node )\n"
		"	expectEq ( node, t )\n"
		"	log [ #log + 1 ] = 'listener:' .. node:getAttr ( 0 )\n"
		"end )\n"
		"step ()\n"
		"expectEq ( takeLog (), 's listener:2 t' )\n"
		"local plain = VEXOScriptNode.new ()\n"
		"plain:reserveAttrs ( 1 )\n"
		"plain:setAttrLink ( 0, s )\n"
		"plain:setListener ( VEXONode.EVENT_UPDATE, function () log [ #log + 1 ] = 'plain' end )\n"
		"s:setAttr ( 0, 8 )\n"
		"step ()\n"
		"expectEq ( takeLog (), 's plain listener:8 t', 'dependents scheduled newest link first' )\n"
		"expectEq ( plain:getAttr ( 0 ), 8 )\n"
	));
}

//----------------------------------------------------------------//
// A source's callback that deletes the very link being pulled: the pull
// starts the target's list over instead of reading the deleted link.
TEST_F ( NodeGraphTest, CallbacksMayDeleteTheLinkBeingPulled ) {

	EXPECT_TRUE ( this->RunLua (
		"local s1, s2, t = named ( 's1' ), named ( 's2' ), named ( 't' )\n"
		"t:setAttrLink ( 0, s1 )\n"
		"t:setAttrLink ( 1, s2 )\n"
		"step ()\n"
		"s2:setCallback ( function () log [ #log + 1 ] = 's2' t:clearAttrLink ( 1 ) collectgarbage () end )\n"
		"s1:setAttr ( 0, 3 )\n"
		"s2:setAttr ( 0, 9 )\n"
		"takeLog ()\n"
		"t:forceUpdate ()\n"
		"expectEq ( takeLog (), 's2 s1 t' )\n"
		"expectEq ( t:getAttr ( 0 ), 3 )\n"
		"expectEq ( t:getAttrLink ( 1 ), nil )\n"
		"step ()\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, LuaLinkMethodsKeepOneLinkPerAttribute ) {

	const uint32_t storedFlags = VEXOAttrOp::ATTR_READ_WRITE;
	lua_pushnumber ( this->L, storedFlags );
	lua_setglobal ( this->L, "READ_WRITE" );
	lua_pushnumber ( this->L, VEXOAttrOp::NULL_ATTR );
	lua_setglobal ( this->L, "NULL_ATTR" );

	EXPECT_TRUE ( this->RunLua (
		"local s1, s2, t = named ( 's1' ), named ( 's2' ), named ( 't' )\n"
		"expectEq ( select ( '#', t:getAttrLink ( 0 )), 0, 'no link yet' )\n"

		"t:setAttrLink ( 1, s1 )\n"
		"local source, sourceID = t:getAttrLink ( 1 )\n"
		"expectEq ( source, s1, 'default source id' )\n"
		"expectEq ( sourceID, READ_WRITE + 1, 'stored source id' )\n"

		"t:setAttrLink ( 1, s2, 2 )\n"
		"source, sourceID = t:getAttrLink ( 1 )\n"
		"expectEq ( source, s2, 're-pointed' )\n"
		"expectEq ( sourceID, READ_WRITE + 2 )\n"
		"step () takeLog ()\n"
		"s1:setAttr ( 1, 5 )\n"
		"step ()\n"
		"expectEq ( takeLog (), 's1', 'the old source no longer reaches t' )\n"

		"s2:setAttr ( 2, 6 )\n"
		"step ()\n"
		"expectEq ( t:getAttr ( 1 ), 6 )\n"
		"t:setAttr ( 1, 9 )\n"
		"step ()\n"
		"expectEq ( t:getAttr ( 1 ), 9, 'setAttr removes the link' )\n"
		"expectEq ( t:getAttrLink ( 1 ), nil )\n"

		"t:setNodeLink ( t )\n"
		"expectEq ( t:getAttrLink ( NULL_ATTR ), nil, 'no link to itself' )\n"
		"t:setNodeLink ( s1 )\n"
		"t:setNodeLink ( s1 )\n"
		"expectEq ( select ( '#', t:getAttrLink ( NULL_ATTR )), 1, 'a plain link gives only its source' )\n"
		"t:clearNodeLink ( s1 )\n"
		"expectEq ( t:getAttrLink ( NULL_ATTR ), nil, 'one plain link per source' )\n"
	));

	this->TakeLog ();
	EXPECT_TRUE ( this->RunLua (
		"local s, t = named ( 's', 1 ), named ( 't', 1 )\n"
		"t:setAttrLink ( 0, VEXOAction.new ())\n"
		"t:setAttrLink ( 0, s, 4 )\n"
		"expectEq ( t:getAttrLink ( 0 ), nil, 'no link without a source' )\n"
		"expectEq ( select ( '#', t:getAttr ( 1 )), 0, 'missing attribute' )\n"
		"t:setAttr ( NULL_ATTR, 1 )\n"
	));
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "Bad cast" ), std::string::npos ) << log;
	size_t count = 0;
	for ( size_t at = log.find ( "No such attribute" ); at != std::string::npos; at = log.find ( "No such attribute", at + 1 )) {
		count++;
	}
	EXPECT_EQ ( count, 3u ) << log;
}

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, LongChainsScheduleActivateAndPullWithoutDeepRecursion ) {

	const uint32_t length = 10000;
	std::vector < VEXOScriptNode* > chain = this->MakeChain ( length );

	// Scheduling the head schedules the whole chain; the pass updates it in order.
	SetValue ( *chain.front (), 2.0f );
	chain.front ()->ScheduleUpdate ();
	this->Step ( 0.1f );
	EXPECT_EQ ( chain.back ()->GetAttributeValue < float >( 0, 0.0f ), 2.0f );

	// Forcing the tail while all are scheduled pulls through every source.
	SetValue ( *chain.front (), 3.0f );
	chain.front ()->ScheduleUpdate ();
	chain.back ()->ForceUpdate ();
	EXPECT_EQ ( chain.back ()->GetAttributeValue < float >( 0, 0.0f ), 3.0f );
	EXPECT_EQ ( chain.back ()->GetState (), ( uint32_t )VEXONode::STATE_ACTIVE );
	this->Step ( 0.1f );

	// Scheduling the tail alone queues every source ahead of it, idle ones
	// active: nothing is updated but the tail, which reads its source as is.
	SetValue ( *chain [ length - 2 ], 5.0f );
	chain.back ()->ScheduleUpdate ();
	EXPECT_EQ ( chain.front ()->GetState (), ( uint32_t )VEXONode::STATE_ACTIVE );
	this->Step ( 0.1f );
	EXPECT_EQ ( chain.back ()->GetAttributeValue < float >( 0, 0.0f ), 5.0f );
	EXPECT_EQ ( chain.front ()->GetState (), ( uint32_t )VEXONode::STATE_IDLE );
}

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, LinkedValuesAndDependentMembers ) {

	std::vector < VEXOScriptNode* > chain = this->MakeChain ( 2 );
	SetValue ( *chain [ 0 ], 4.0f );
	EXPECT_EQ ( chain [ 1 ]->GetLinkedValue < float >( 0, -1.0f ), 4.0f );
	EXPECT_EQ ( chain [ 1 ]->GetLinkedValue < float >( 1, -1.0f ), -1.0f );
	EXPECT_EQ ( chain [ 1 ]->GetAttributeValue < float >( VEXOAttrOp::NULL_ATTR, -1.0f ), -1.0f );
	EXPECT_TRUE ( chain [ 1 ]->HasAttr ( 0 ));
	EXPECT_FALSE ( chain [ 1 ]->HasAttr ( VEXOAttrOp::NULL_ATTR ));
	this->Step ( 0.1f );

	VEXONode* first = this->Make < VEXONode >();
	VEXONode* second = this->Make < VEXONode >();
	VEXONode* dependent = this->Make < VEXONode >();
	VEXOWeakPtr < VEXONode > member;

	dependent->SetDependentMember ( member, first );
	EXPECT_EQ ( dependent->GetState (), ( uint32_t )VEXONode::STATE_SCHEDULED );
	this->Step ( 0.1f );
	first->ScheduleUpdate ();
	EXPECT_EQ ( dependent->GetState (), ( uint32_t )VEXONode::STATE_SCHEDULED );
	this->Step ( 0.1f );

	dependent->SetDependentMember ( member, second );
	this->Step ( 0.1f );
	first->ScheduleUpdate ();
	EXPECT_EQ ( dependent->GetState (), ( uint32_t )VEXONode::STATE_IDLE );
	second->ScheduleUpdate ();
	EXPECT_EQ ( dependent->GetState (), ( uint32_t )VEXONode::STATE_SCHEDULED );
	this->Step ( 0.1f );
}

//----------------------------------------------------------------//
TEST_F ( NodeGraphTest, MoveAndSeekAttrApplyAtOnceOrThroughAnEaseDriver ) {

	lua_pushnumber ( this->L, TQInterpolate::LINEAR );
	lua_setglobal ( this->L, "LINEAR" );
	this->TakeLog ();

	EXPECT_TRUE ( this->RunLua (
		"local node = named ( 'node', 1 )\n"
		"node:setAttr ( 0, 1 )\n"
		"expectEq ( select ( '#', node:moveAttr ( 0, 2, 0 )), 0, 'no driver for a length of 0' )\n"
		"expectEq ( node:getAttr ( 0 ), 3, 'moved at once' )\n"
		"node:seekAttr ( 0, 10, -1 )\n"
		"expectEq ( node:getAttr ( 0 ), 10, 'sought at once' )\n"

		"local driver = node:moveAttr ( 0, 4, 1, LINEAR )\n"
		"expectEq ( type ( driver ), 'userdata' )\n"
		"step ( 0.5 )\n"
		"step ( 0.5 )\n"
		"expectEq ( node:getAttr ( 0 ), 12, 'half way' )\n"
		"step ( 0.5 )\n"
		"expectEq ( node:getAttr ( 0 ), 14, 'the whole delta' )\n"

		"node:seekAttr ( 0, 0, 1 )\n"
		"for i = 1, 4 do step ( 0.5 ) end\n"
		"expectEq ( node:getAttr ( 0 ), 0, 'the goal, eased smoothly' )\n"
		"expectEq ( node:moveAttr ( 1, 1, 1 ), nil, 'missing attribute' )\n"
	));
	EXPECT_NE ( this->TakeLog ().find ( "No such attribute" ), std::string::npos );
}

//----------------------------------------------------------------//
// A source that lost the linked attribute hands on nothing, not the value
// the previous link of the same pull carried.
TEST_F ( NodeGraphTest, ALinkWhoseSourceNoLongerAnswersCopiesNothing ) {

	EXPECT_TRUE ( this->RunLua (
		"local s1, s2, t = named ( 's1', 1 ), named ( 's2', 1 ), named ( 't', 2 )\n"
		"t:setAttrLink ( 0, s1 )\n"
		"t:setAttrLink ( 1, s2, 0 )\n"
		"s1:setAttr ( 0, 1 )\n"
		"s2:setAttr ( 0, 9 )\n"
		"step ()\n"
		"expectEq ( t:getAttr ( 0 ), 1 )\n"
		"expectEq ( t:getAttr ( 1 ), 9 )\n"
		"s1:reserveAttrs ( 0 )\n"
		"s2:setAttr ( 0, 7 )\n"
		"step ()\n"
		"expectEq ( t:getAttr ( 1 ), 7 )\n"
		"expectEq ( t:getAttr ( 0 ), 1, 'kept its value' )\n"
	));
}

//----------------------------------------------------------------//
// Only a scheduled node is updated; any other keeps its state, so an idle
// node stays out of the queue and can still be scheduled later.
TEST_F ( NodeGraphTest, UpdatingANodeThatIsNotScheduledLeavesItsState ) {

	std::vector < VEXOScriptNode* > chain = this->MakeChain ( 2 );
	chain [ 1 ]->Update ();
	EXPECT_EQ ( chain [ 1 ]->GetState (), ( uint32_t )VEXONode::STATE_IDLE );

	SetValue ( *chain [ 0 ], 6.0f );
	chain [ 1 ]->ScheduleUpdate ();
	this->Step ( 0.1f );
	EXPECT_EQ ( chain [ 1 ]->GetAttributeValue < float >( 0, 0.0f ), 6.0f );
}

//----------------------------------------------------------------//
// A node pass started from a callback of the running pass (a forced
// collection does that) is refused: releasing the queue under the running
// walk would leave the node being updated outside the queue for good.
TEST_F ( NodeGraphTest, ANodePassStartedFromACallbackLeavesTheRunningPassAlone ) {

	EXPECT_TRUE ( this->RunLua (
		"local a, b = named ( 'a' ), named ( 'b' )\n"
		"a:setCallback ( function () log [ #log + 1 ] = 'a' step () collectgarbage () end )\n"
		"a:scheduleUpdate ()\n"
		"b:scheduleUpdate ()\n"
		"step ()\n"
		"expectEq ( takeLog (), 'a b' )\n"
		"a:setCallback ( function () log [ #log + 1 ] = 'a' end )\n"
		"a:scheduleUpdate ()\n"
		"b:scheduleUpdate ()\n"
		"step ()\n"
		"expectEq ( takeLog (), 'a b', 'both queue again' )\n"
	));
}

//----------------------------------------------------------------//
// A callback that schedules a node the walk has passed already (with its
// dependent) loses nothing: both are updated in the next pass.
TEST_F ( NodeGraphTest, ANodeScheduledBehindTheWalkIsUpdatedInTheNextPass ) {

	EXPECT_TRUE ( this->RunLua (
		"local a, c, b = named ( 'a', 1 ), named ( 'c', 1 ), named ( 'b' )\n"
		"c:setAttrLink ( 0, a, 0 )\n"
		"local once = true\n"
		"b:setCallback ( function ()\n"
		"	log [ #log + 1 ] = 'b'\n"
		"	if once then once = false a:setAttr ( 0, 5 ) end\n"
		"end )\n"
		"a:scheduleUpdate ()\n"
		"b:scheduleUpdate ()\n"
		"step ()\n"
		"expectEq ( takeLog (), 'a c b' )\n"
		"step ()\n"
		"expectEq ( takeLog (), 'a c', 'updated in the next pass' )\n"
		"expectEq ( c:getAttr ( 0 ), 5 )\n"
		"step ()\n"
		"expectEq ( takeLog (), '', 'then idle' )\n"
	));
}

//----------------------------------------------------------------//
// The queue holds no reference, yet a queued node whose last holder lets go
// lives until the pass it is queued for is over, as the walk may still reach
// it: dropped and collected by the callback of a node ahead of it, dropped
// between passes, or scheduled again behind the walk and then dropped (it
// lives through the next pass too). Its callback still runs, with the fresh
// userdata that gets its kept tables; once that is collected, it goes.
TEST_F ( NodeGraphTest, AQueuedNodeNothingHoldsIsFreedWhenItsPassEnds ) {

	struct Case {
		const char*	mName;
		const char*	mPrepare;
		const char*	mDrop;
		uint32_t	mStepsAlive;
	};
	const Case cases [] = {
		{ "dropped by a callback ahead of it",
			"victim = named ( 'v' )\n"
			"local a = named ( 'a' )\n"
			"a:setCallback ( function () victim = nil collectgarbage () end )\n"
			"a:scheduleUpdate ()\n"
			"victim:scheduleUpdate ()\n",
			"", 0 },
		{ "dropped between passes",
			"victim = named ( 'v' )\n"
			"victim:scheduleUpdate ()\n",
			"victim = nil collectgarbage ()\n", 0 },
		{ "scheduled behind the walk, then dropped",
			"victim = named ( 'v' )\n"
			"local b = named ( 'b' )\n"
			"b:setCallback ( function () victim:scheduleUpdate () victim = nil collectgarbage () end )\n"
			"victim:scheduleUpdate ()\n"
			"b:scheduleUpdate ()\n",
			"", 1 },
	};

	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mName );
		ASSERT_TRUE ( this->RunLua ( test.mPrepare ));
		VEXOWeakPtr < VEXOScriptNode > victim ( this->Global < VEXOScriptNode >( "victim" ));
		ASSERT_TRUE ( victim.Get ());
		ASSERT_TRUE ( this->RunLua ( test.mDrop ));
		EXPECT_TRUE ( victim.Get ()) << "alive while queued";

		for ( uint32_t i = 0; i < test.mStepsAlive; ++i ) {
			this->Step ( 0.1f );
			EXPECT_TRUE ( victim.Get ()) << "alive after step " << i + 1;
		}
		this->Step ( 0.1f );
		ASSERT_TRUE ( this->RunLua ( "collectgarbage ()\n" ));
		EXPECT_FALSE ( victim.Get ()) << "freed once its pass is over";
		this->Step ( 0.1f );
	}
}

//----------------------------------------------------------------//
// A child's link holds its parent's matrix. A callback of a node ahead of the
// child drops and collects the parent in the pass that updates the child:
// re-parented there, the child takes on the new parent; left linked, it reads
// the old one while the pass keeps it and, once that is freed, has no parent.
// A parent collected between passes takes the link with it too.
TEST_F ( NodeGraphTest, AChildsHeldParentMatrixGoesWithItsParent ) {

	struct Case {
		const char*	mName;
		const char*	mDrop;		// run by the callback ahead of the child
		const char*	mInPass;	// the child's world x, y after that pass
		const char*	mAfter;		// and after the next
	};
	const Case cases [] = {
		{ "re-parented in the pass", "parent = nil collectgarbage () child:setParent ( other )", "0, 7", "0, 7" },
		{ "left linked in the pass", "parent = nil collectgarbage ()", "5, 0", "0, 0" },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mName );
		std::string script = std::string (
			"parent = VEXOTransform.new () parent:setLoc ( 5, 0 )\n"
			"other = VEXOTransform.new () other:setLoc ( 0, 7 )\n"
			"child = VEXOTransform.new () child:setParent ( parent )\n"
			"step ()\n"
			"local dropper = named ( 'd' )\n"
			"dropper:setCallback ( function () " ) + test.mDrop + " end )\n"
			"dropper:scheduleUpdate ()\n"
			"child:scheduleUpdate ()\n"
			"step ()\n"
			"local x, y = child:getWorldLoc ()\n"
			"expectEq ( x .. ', ' .. y, '" + test.mInPass + "', 'in the pass' )\n"
			"collectgarbage ()\n"
			"child:scheduleUpdate ()\n"
			"step ()\n"
			"x, y = child:getWorldLoc ()\n"
			"expectEq ( x .. ', ' .. y, '" + test.mAfter + "', 'after it' )\n";
		EXPECT_TRUE ( this->RunLua ( script.c_str ()));
	}

	EXPECT_TRUE ( this->RunLua (
		"parent = VEXOTransform.new () parent:setLoc ( 5, 0 )\n"
		"child = VEXOTransform.new () child:setParent ( parent )\n"
		"step ()\n"
		"parent = nil collectgarbage ()\n"
		"child:scheduleUpdate ()\n"
		"step ()\n"
		"expectEq ( child:getWorldLoc (), 0, 'collected between passes' )\n"
	));
}
