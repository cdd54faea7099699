// The action tree walk: pass order, throttles, pauses, blocking, detaching
// during the walk, profiling and refused cycles.
#include "SimFixture.h"

#include "foundation/TQDeviceTime.h"

#include <functional>
#include <string>

namespace {

// One logged or expected update: who was updated, and with which step. A walk is compared as a
// vector of these, so a wrong order, a skipped action and a wrong step all fail the same check.
struct UpdateRecord {
	std::string		mName;
	float			mStep;

	// The steps are compared without tolerance, so throttled steps must come out as the very same
	// float: 0.1f doubled is exactly 0.2f, and halving that gives 0.1f back.
	bool operator== ( const UpdateRecord& other ) const {
		return this->mName == other.mName && this->mStep == other.mStep;
	}
};

// Lets gtest print a readable record when a comparison fails. It has to share UpdateRecord's
// namespace to be found by argument-dependent lookup.
std::ostream& operator<< ( std::ostream& out, const UpdateRecord& record ) {
	return out << record.mName << "(" << record.mStep << ")";
}

// Records its updates; a leaf keeps running, a group stops when childless.
class RecordingAction : public VEXOAction {
public:
	std::string						mName;
	// Borrowed from the fixture; null means that the updates go unrecorded.
	std::vector < UpdateRecord >*	mLog = nullptr;
	// Runs inside the update, so a test can change the tree in the middle of a walk. Hooks that
	// capture a test's locals by reference must not run after the test body returns.
	std::function < void ()>		mHook;
	bool							mGroup = false;
	int								mStarts = 0;
	int								mStops = 0;

	// The false for a leaf keeps it in the tree from step to step until a test stops it.
	bool IsDone () override { return this->mGroup ? VEXOAction::IsDone () : false; }

protected:
	void OnStart () override { this->mStarts++; }
	void OnStop () override { this->mStops++; VEXOAction::OnStop (); }

	// Logs before calling the hook, so an action that stops itself in its hook still shows up in
	// the expected updates.
	void OnUpdate ( float step ) override {
		if ( this->mLog ) {
			this->mLog->push_back ({ this->mName, step });
		}
		if ( this->mHook ) {
			this->mHook ();
		}
	}
};

// In seconds. It moves only when a hook adds to it, so measured times do not depend on the
// machine's speed.
double sFakeTime = 0.0;
double FakeClock () { return sFakeTime; }

} // namespace

// All actions from MakeAction write to one log, which therefore holds the order of the walk across
// the whole tree.
class ActionTreeTest : public SimFixture {
protected:

	// The action comes back detached and not started; each test decides how it joins the tree.
	RecordingAction* MakeAction ( const char* name, bool group = false ) {
		RecordingAction* action = this->Make < RecordingAction >();
		action->mName = name;
		action->mLog = &this->mLog;
		action->mGroup = group;
		return action;
	}

	// Swapping hands over the updates since the last call and leaves the log empty. Tests also
	// call it just to discard the zero steps of newly started actions.
	std::vector < UpdateRecord > TakeUpdates () {
		std::vector < UpdateRecord > updates;
		updates.swap ( this->mLog );
		return updates;
	}

	std::vector < UpdateRecord > mLog;
};

// Used inside EXPECT_EQ with parentheses around it, as the macro would otherwise split the braced
// list at its commas.
typedef std::vector < UpdateRecord > Updates;

//----------------------------------------------------------------//
TEST_F ( ActionTreeTest, ActionsStartedMidWalkGetTheirZeroStepInAnExtraPassOfTheSameStep ) {

	RecordingAction* a = this->MakeAction ( "a" );
	RecordingAction* group = this->MakeAction ( "group", true );
	RecordingAction* g1 = this->MakeAction ( "g1" );
	RecordingAction* g2 = this->MakeAction ( "g2" );
	RecordingAction* b = this->MakeAction ( "b" );
	RecordingAction* late = this->MakeAction ( "late" );

	a->Start ();
	// The children join while the group is still detached, so starting the group is enough to
	// bring them into the walk.
	g1->Attach ( group );
	g2->Attach ( group );
	group->Start ();
	b->Start ();

	// Started between steps: a zero step in pass 0, depth first in attach order.
	this->Step ( 0.5f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "a", 0.0f }, { "group", 0.0f }, { "g1", 0.0f }, { "g2", 0.0f }, { "b", 0.0f }}));

	// The hook runs at each update of a, so the check keeps it from starting late again in later
	// steps.
	a->mHook = [ & ]() { if ( !late->IsActive ()) late->Start (); };
	this->Step ( 0.5f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {
		{ "a", 0.5f }, { "group", 0.5f }, { "g1", 0.5f }, { "g2", 0.5f }, { "b", 0.5f },
		{ "late", 0.0f },
	}));

	this->Step ( 0.25f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {
		{ "a", 0.25f }, { "group", 0.25f }, { "g1", 0.25f }, { "g2", 0.25f }, { "b", 0.25f }, { "late", 0.25f },
	}));
	EXPECT_EQ ( late->mStarts, 1 );
}

//----------------------------------------------------------------//
TEST_F ( ActionTreeTest, ThrottlesMultiplyDownTheTreeAndPausesSkipTheSubtree ) {

	RecordingAction* parent = this->MakeAction ( "parent", true );
	RecordingAction* child = this->MakeAction ( "child" );
	child->Attach ( parent );
	parent->Start ();
	parent->SetThrottle ( 2.0f );
	child->SetThrottle ( 0.5f );
	// Uses up the zero steps, in which a throttle cannot show: zero times 2 is still zero.
	this->Step ( 0.1f );
	this->TakeUpdates ();

	this->Step ( 0.1f );
	// The child scales its parent's step, not the raw one: 0.1 * 2 = 0.2 for the parent, then 0.2
	// * 0.5 = 0.1 for the child. From the raw step the child would get 0.05.
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "parent", 0.2f }, { "child", 0.1f }}));

	parent->SetPaused ( true );
	this->Step ( 0.1f );
	EXPECT_TRUE ( this->TakeUpdates ().empty ());
	// Being active means being in the tree, not being updated, so the child of a paused parent
	// remains active.
	EXPECT_TRUE ( child->IsActive ());

	// A paused action drops its pending zero step: its first update after
	// unpausing has the full step.
	RecordingAction* waiting = this->MakeAction ( "waiting" );
	waiting->SetPaused ( true );
	// Attached directly, because Start would clear the pause that this case is about.
	waiting->Attach ( this->mActionMgr->AffirmRoot ());
	EXPECT_EQ ( waiting->mStarts, 0 );
	this->Step ( 0.1f );
	waiting->SetPaused ( false );
	parent->SetPaused ( false );
	this->Step ( 0.1f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "parent", 0.2f }, { "child", 0.1f }, { "waiting", 0.1f }}));
}

//----------------------------------------------------------------//
TEST_F ( ActionTreeTest, StartAttachesAndUnpausesButOnlyAStartFromDetachedCallsOnStart ) {

	RecordingAction* paused = this->MakeAction ( "paused" );
	paused->SetPaused ( true );
	paused->Start ();
	EXPECT_TRUE ( paused->IsActive ());
	EXPECT_FALSE ( paused->IsPaused ());
	// Joining the tree while paused does not count as a start, and the unpausing done by the same
	// call does not make up for it.
	EXPECT_EQ ( paused->mStarts, 0 );

	RecordingAction* running = this->MakeAction ( "running" );
	running->Start ();
	EXPECT_EQ ( running->mStarts, 1 );
	this->Step ( 0.1f );
	this->TakeUpdates ();

	running->SetPaused ( true );
	running->Start ();
	EXPECT_EQ ( running->mStarts, 1 );
	EXPECT_FALSE ( running->IsPaused ());
	this->Step ( 0.1f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "paused", 0.1f }, { "running", 0.1f }}));
}

//----------------------------------------------------------------//
TEST_F ( ActionTreeTest, BlockedActionsWaitAndResumeAsTheirBlockerLetsGo ) {

	RecordingAction* waiter = this->MakeAction ( "waiter" );
	RecordingAction* blocker = this->MakeAction ( "blocker" );
	waiter->Start ();
	blocker->Start ();
	this->Step ( 0.1f );
	this->TakeUpdates ();

	waiter->SetBlocker ( blocker );
	this->Step ( 0.1f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "blocker", 0.1f }}));

	// Let go during the walk: a zero step in the extra pass of the same step.
	blocker->mHook = [ & ]() { waiter->SetBlocker ( nullptr ); };
	// waiter was attached before blocker, so the walk has already passed it when the hook lets go.
	// That is why it appears after blocker and with a zero step.
	this->Step ( 0.1f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "blocker", 0.1f }, { "waiter", 0.0f }}));
	blocker->mHook = nullptr;

	// A blocker that stops clears the block without OnUnblock: full step next time.
	waiter->SetBlocker ( blocker );
	blocker->Stop ();
	EXPECT_FALSE ( waiter->IsBlocked ());
	this->Step ( 0.1f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "waiter", 0.1f }}));

	// Moving to another parent also leaves the blocker.
	RecordingAction* other = this->MakeAction ( "other", true );
	blocker->Start ();
	waiter->SetBlocker ( blocker );
	// No step runs between setting the block and checking it, so the move alone has to clear it.
	waiter->Attach ( other );
	EXPECT_FALSE ( waiter->IsBlocked ());
}

//----------------------------------------------------------------//
TEST_F ( ActionTreeTest, DetachingTheSiblingDueNextSkipsItAndWalksOn ) {

	RecordingAction* a = this->MakeAction ( "a" );
	RecordingAction* b = this->MakeAction ( "b" );
	RecordingAction* c = this->MakeAction ( "c" );
	a->Start ();
	b->Start ();
	c->Start ();
	this->Step ( 0.1f );
	this->TakeUpdates ();

	// b is the sibling due right after a. A walk that held on to b without allowing for its
	// removal could still update it or lose the way to c.
	a->mHook = [ & ]() { b->Stop (); };
	this->Step ( 0.1f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "a", 0.1f }, { "c", 0.1f }}));
	EXPECT_EQ ( b->mStops, 1 );

	// An action that detaches itself and its next sibling.
	b->Start ();
	this->Step ( 0.1f );
	this->TakeUpdates ();
	a->mHook = [ & ]() { a->Stop (); b->Stop (); };
	this->Step ( 0.1f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "a", 0.1f }, { "c", 0.1f }}));
}

//----------------------------------------------------------------//
TEST_F ( ActionTreeTest, ProfilingLogsOnlyHooksThatTakeFiveMillisecondsOrMore ) {

	TQSetDeviceClock ( &FakeClock );
	RecordingAction* slow = this->MakeAction ( "slow" );
	RecordingAction* quick = this->MakeAction ( "quick" );
	slow->mHook = []() { sFakeTime += 0.006; };
	quick->mHook = []() { sFakeTime += 0.004; };
	slow->Start ();
	quick->Start ();
	this->TakeLog ();

	// Both hooks run again in the second step, where profiling is off, so only the first step may
	// add to the log.
	this->mActionMgr->SetProfilingEnabled ( true );
	this->Step ( 0.1f );
	this->mActionMgr->SetProfilingEnabled ( false );
	this->Step ( 0.1f );
	// Taken out before the checks, since a failing ASSERT returns early and would leave the fake
	// clock installed.
	TQSetDeviceClock ( nullptr );

	std::string log = this->TakeLog ();
	size_t first = log.find ( "VEXOAction::Update(" );
	ASSERT_NE ( first, std::string::npos ) << log;
	// One entry means that quick's 4 ms stayed below the limit and that no entry charges the 10 ms
	// of both hooks to the root.
	EXPECT_EQ ( log.find ( "VEXOAction::Update(", first + 1 ), std::string::npos ) << log;
	// The step is 0.00 because this is slow's first update after its start. RecordingAction
	// declares no type name of its own, so the entry shows the base class's.
	EXPECT_NE ( log.find ( "VEXOAction [VEXOAction]) step 0.00 ms took 6.00 ms" ), std::string::npos ) << log;
}

//----------------------------------------------------------------//
TEST_F ( ActionTreeTest, AttachingUnderItselfOrADescendantIsRefused ) {

	RecordingAction* group = this->MakeAction ( "group", true );
	RecordingAction* child = this->MakeAction ( "child" );
	child->Attach ( group );
	group->Start ();
	VEXOAction* root = this->mActionMgr->AffirmRoot ();
	this->TakeLog ();

	// A cycle at three distances: under its own child, under itself, and the root under its
	// grandchild.
	EXPECT_FALSE ( group->Attach ( child ));
	EXPECT_FALSE ( group->Attach ( group ));
	EXPECT_FALSE ( root->Attach ( child ));
	// A refused Attach must leave the old links alone, so the check has to come before any
	// detaching.
	EXPECT_EQ ( group->GetParent (), root );
	EXPECT_EQ ( child->GetParent (), group );
	EXPECT_EQ ( root->GetParent (), nullptr );
	EXPECT_NE ( this->TakeLog ().find ( "cannot be attached under itself" ), std::string::npos );

	this->Step ( 0.1f );
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "group", 0.0f }, { "child", 0.0f }}));
}

//----------------------------------------------------------------//
// Far deeper than the C stack could recurse: the walk runs on the manager's
// own stack, and a leaf joins the tree without walking up its ancestors.
TEST_F ( ActionTreeTest, ATreeSixtyThousandLevelsDeepRunsAndStops ) {

	const uint32_t DEPTH = 60000;
	std::vector < VEXOAction* > chain;
	chain.push_back ( this->Make < VEXOAction >());
	for ( uint32_t i = 1; i < DEPTH; ++i ) {
		VEXOAction* action = this->Make < VEXOAction >();
		// Climbing to the top at each Attach would add up to about 60000 * 60000 / 2 = 1.8 billion
		// parent steps for this loop.
		ASSERT_TRUE ( action->Attach ( chain.back ()));
		chain.push_back ( action );
	}
	RecordingAction* leaf = this->MakeAction ( "leaf" );
	ASSERT_TRUE ( leaf->Attach ( chain.back ()));
	// The top has children, so here a cycle is possible, and it shows only at the far end of the
	// 60,000 ancestors above the leaf.
	EXPECT_FALSE ( chain.front ()->Attach ( leaf ));

	chain.front ()->Start ();
	this->Step ( 0.5f );
	this->Step ( 0.5f );
	// The chain's plain actions have no log, so the leaf's two updates are all that is recorded.
	EXPECT_EQ ( this->TakeUpdates (), ( Updates {{ "leaf", 0.0f }, { "leaf", 0.5f }}));

	// Each emptied action stops as the walk comes back up through it.
	leaf->Stop ();
	// With the leaf gone the last action is childless and stops, which empties its parent, and so
	// on. One step must carry this through to the top.
	this->Step ( 0.5f );
	EXPECT_FALSE ( chain.front ()->IsActive ());
	EXPECT_FALSE ( chain.back ()->IsActive ());
}

//----------------------------------------------------------------//
// Each action is held only by its parent: letting go of the top destroys
// the whole chain, one action after another rather than one inside another.
TEST_F ( ActionTreeTest, ADeepTreeLetGoOfAtItsTopDiesWithoutDeepRecursion ) {

	// Counts the living instances through a pointer to the test's local, so no instance may
	// outlive the test body.
	struct Counted : public VEXOAction {
		int* mAlive;
		explicit Counted ( int* alive ) : mAlive ( alive ) { ++*alive; }
		~Counted () override { --*this->mAlive; }
	};

	int alive = 0;
	VEXOAction* top = new Counted ( &alive );
	// The test's only reference. The raw pointers below stay valid just as long as this one is
	// held.
	top->Retain ();
	VEXOAction* parent = top;
	for ( uint32_t i = 1; i < 60000; ++i ) {
		VEXOAction* action = new Counted ( &alive );
		ASSERT_TRUE ( action->Attach ( parent ));
		parent = action;
	}
	EXPECT_EQ ( alive, 60000 );
	top->Release ();
	// Checked straight after Release, so the whole chain must be gone by the time that call
	// returns.
	EXPECT_EQ ( alive, 0 );
}
