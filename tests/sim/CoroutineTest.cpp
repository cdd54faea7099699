// Coroutines: arguments, yields, throttles and pauses, running again,
// blockOnAction, stopping, errors and the action manager's Lua functions.
#include "SimFixture.h"

#include "foundation/TQDeviceTime.h"

#include <string>

namespace {

// In seconds, moved on from Lua by advanceClock. The unnamed namespace keeps it apart from the
// variable of the same name in the action tree tests.
double sFakeTime = 0.0;
double FakeClock () { return sFakeTime; }

// What the runtime's error observer heard: one line per error.
std::string sObserved;
// Reads the error value at the top of the stack and leaves it there. Lines are appended rather
// than replaced, so an error reported twice shows up as two lines; a value that is neither string
// nor number is noted as "?".
void ObserveError ( lua_State* L ) {
	sObserved += lua_isstring ( L, -1 ) ? lua_tostring ( L, -1 ) : "?";
	sObserved += "\n";
}

// advanceClock ( seconds ): moves the test's device clock on.
int _advanceClock ( lua_State* L ) {
	// Raises a Lua error if the argument is not a number. 0.006 moves the clock on by 6 ms.
	sFakeTime += luaL_checknumber ( L, 1 );
	return 0;
}

} // namespace

// Adds nothing to SimFixture; it only gives these tests their own suite name.
class CoroutineTest : public SimFixture {};

//----------------------------------------------------------------//
TEST_F ( CoroutineTest, FirstResumeTakesTheArgumentsAndYieldsReturnTheStep ) {

	// The first step resumes the function with 1 and 2 and runs it to its first yield, so args is
	// 3 while the list is still empty; args sits under a string key and does not count in #got.
	// The yields then return 0.5 and 0.125, and with a throttle of 2 the next 0.125 arrives as
	// 0.25. These steps are powers of two, so they compare equal as floats and as Lua numbers.
	EXPECT_TRUE ( this->RunLua (
		"local got = {}\n"
		"local co = VEXOCoroutine.new ()\n"
		"co:run ( function ( a, b )\n"
		"	got.args = a + b\n"
		"	while true do got [ #got + 1 ] = coroutine.yield () end\n"
		"end, 1, 2 )\n"
		"expectEq ( co:isBusy (), true, 'running' )\n"
		"expectEq ( got.args, nil, 'not resumed before a step' )\n"
		"step ( 0.25 )\n"
		"expectEq ( got.args, 3, 'arguments' )\n"
		"expectEq ( #got, 0, 'the zero step is never seen' )\n"
		"step ( 0.5 )\n"
		"step ( 0.125 )\n"
		"expectEq ( got [ 1 ], 0.5 )\n"
		"expectEq ( got [ 2 ], 0.125 )\n"
		"co:throttle ( 2 )\n"
		"step ( 0.125 )\n"
		"expectEq ( got [ 3 ], 0.25, 'throttled step' )\n"
		"co:pause ()\n"
		"step ( 0.125 )\n"
		"expectEq ( #got, 3, 'paused' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( CoroutineTest, FinishingStopsWithTheStopEventAndRunStartsAgain ) {

	// The first function yields once and so needs two steps to finish; the second has no yield and
	// finishes within its first resume, at the zero step. The listener stays set between the runs,
	// which takes stops from 1 to 2. In the last part run only starts the inner coroutine and does
	// not call its function at once, so outer is noted first.
	EXPECT_TRUE ( this->RunLua (
		"local stops, result = 0\n"
		"local co = VEXOCoroutine.new ()\n"
		"co:setListener ( VEXOAction.EVENT_STOP, function ( action )\n"
		"	expectEq ( action, co )\n"
		"	stops = stops + 1\n"
		"end )\n"
		"co:run ( function ( x ) coroutine.yield () result = x end, 'first' )\n"
		"step ()\n"
		"expectEq ( result, nil )\n"
		"step ()\n"
		"expectEq ( result, 'first' )\n"
		"expectEq ( co:isActive (), false )\n"
		"expectEq ( stops, 1 )\n"
		"co:run ( function ( x, y ) result = x .. y end, 'second', '!' )\n"
		"expectEq ( co:isActive (), true )\n"
		"step ()\n"
		"expectEq ( result, 'second!' )\n"
		"expectEq ( stops, 2 )\n"
		// A coroutine started by another runs in the extra pass of the same step.
		"local order = {}\n"
		"local outer = VEXOCoroutine.new ()\n"
		"outer:run ( function ()\n"
		"	VEXOCoroutine.new ():run ( function () order [ #order + 1 ] = 'inner' end )\n"
		"	order [ #order + 1 ] = 'outer'\n"
		"end )\n"
		"step ()\n"
		"expectEq ( table.concat ( order, ' ' ), 'outer inner' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( CoroutineTest, BlockOnActionWaitsUntilABusyActionStops ) {

	// Empties the log, so that the message looked for at the end must come from this script.
	this->TakeLog ();
	// An idle action and a node that is no action both return no values, and the waiter carries on
	// without yielding. The worker yields in the first two steps and finishes in the third. It
	// runs before the waiter in the tree, so when it stops the walk still has the waiter ahead,
	// which resumes in that same step with the full 0.5 as the result of blockOnAction.
	EXPECT_TRUE ( this->RunLua (
		"local got = {}\n"
		"local worker = VEXOCoroutine.new ()\n"
		"worker:run ( function () coroutine.yield () coroutine.yield () end )\n"
		"local waiter = VEXOCoroutine.new ()\n"
		"waiter:run ( function ()\n"
		"	got.idle = select ( '#', VEXOCoroutine.blockOnAction ( VEXOAction.new ()))\n"
		"	got.notAction = select ( '#', VEXOCoroutine.blockOnAction ( VEXONode.new ()))\n"
		"	got.step = VEXOCoroutine.blockOnAction ( worker )\n"
		"	got.current = VEXOCoroutine.currentThread ()\n"
		"	coroutine.yield ()\n"
		"end )\n"
		"step ( 0.125 )\n"
		"expectEq ( got.idle, 0, 'an action that is not busy' )\n"
		"expectEq ( got.notAction, 0, 'not an action' )\n"
		"expectEq ( got.step, nil, 'blocked' )\n"
		"step ( 0.25 )\n"
		"expectEq ( got.step, nil, 'still blocked' )\n"
		"step ( 0.5 )\n"
		"expectEq ( worker:isActive (), false )\n"
		"expectEq ( got.step, 0.5, 'resumed with the full step' )\n"
		"expectEq ( got.current, waiter )\n"
		"expectEq ( VEXOCoroutine.currentThread (), nil, 'outside updates' )\n"
	));
	// Caused by the VEXONode: it blocks nothing, but the mistake is still reported.
	EXPECT_NE ( this->TakeLog ().find ( "Bad cast" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( CoroutineTest, StoppedCoroutinesLetGoOfTheirThread ) {

	// Stopping itself does not interrupt a running function: it goes on to its next yield, which
	// sets marker to 1, and is never resumed, so marker does not reach 2. In the last part the
	// second run replaces the function while the first is still executing; the first one's yield
	// must not lead to a resume of the old thread in place of the new one.
	EXPECT_TRUE ( this->RunLua (
		"local marker = 0\n"
		"local co = VEXOCoroutine.new ()\n"
		"co:run ( function () co:stop () marker = 1 coroutine.yield () marker = 2 end )\n"
		"step ()\n"
		"expectEq ( marker, 1 )\n"
		"expectEq ( co:isActive (), false )\n"
		"expectEq ( co:isDone (), true, 'thread released' )\n"
		"step ()\n"
		"expectEq ( marker, 1 )\n"
		"local outside = VEXOCoroutine.new ()\n"
		"outside:run ( function () while true do coroutine.yield () end end )\n"
		"step ()\n"
		"outside:stop ()\n"
		"expectEq ( outside:isDone (), true, 'stopped from outside' )\n"
		// Its function runs another one on the same coroutine.
		"local again = VEXOCoroutine.new ()\n"
		"local second = false\n"
		"again:run ( function () again:run ( function () second = true end ) coroutine.yield () end )\n"
		"step ()\n"
		"step ()\n"
		"expectEq ( second, true, 'the new function took over' )\n"
		"collectgarbage ()\n"
	));
}

//----------------------------------------------------------------//
// Whether a handler reports it or not, the error observer hears of each error once.
TEST_F ( CoroutineTest, ErrorsStopTheCoroutineAndArePrintedWithTheirTraceback ) {

	// One way to fail: mBody is the Lua source placed inside the function fail, and a false
	// mHandler takes the runtime's traceback handler away first.
	struct Case {
		const char*	mName;
		bool		mHandler;
		const char*	mBody;
	};
	// Each case has to end alike: the coroutine inactive, one stop event and one observed error.
	// The last one has already stopped when its error is raised, so the error must not stop it a
	// second time.
	const Case cases [] = {
		{ "with the runtime's handler",		true,	"error ( 'boom' )" },
		{ "without a handler",				false,	"error ( 'boom' )" },
		{ "after stopping itself",			true,	"co:stop () error ( 'boom' )" },
	};

	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mName );
		VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
		runtime->SetErrorObserver ( ObserveError );
		sObserved.clear ();
		// SetTraceback reads its value from the given stack index, so a nil is pushed for it and
		// popped again to leave the stack as it was. With no handler the traceback must still be
		// printed.
		if ( !test.mHandler ) {
			lua_pushnil ( this->L );
			runtime->SetTraceback ( this->L, -1 );
			lua_pop ( this->L, 1 );
		}

		// stops and co are globals because the Eval calls below run as separate chunks and could
		// not see locals. fail is called as a statement and not returned, as a tail call would
		// drop frames from the traceback.
		std::string code = std::string (
			"stops = 0\n"
			"co = VEXOCoroutine.new ()\n"
			"co:setListener ( VEXOAction.EVENT_STOP, function () stops = stops + 1 end )\n"
			"co:run ( function ()\n"
			"	local function fail ()\n"
			"		" ) + test.mBody + "\n"
			"	end\n"
			"	fail ()\n"
			"end )\n";
		// This only starts the coroutine and so succeeds in each case; the error comes up in the
		// Step below, where no Lua caller is there to catch it.
		ASSERT_TRUE ( this->RunLua ( code.c_str ()));

		this->TakeLog ();
		this->Step ( 0.1f );
		std::string output = this->TakeLog ();

		EXPECT_NE ( output.find ( "boom" ), std::string::npos ) << output;
		EXPECT_NE ( output.find ( "stack traceback:" ), std::string::npos ) << output;
		EXPECT_NE ( output.find ( "in function 'fail'" ), std::string::npos ) << output;
		EXPECT_EQ ( this->Eval ( "co:isActive ()" ), "false" );
		EXPECT_EQ ( this->Eval ( "stops" ), "1" );
		EXPECT_EQ ( sObserved, "test:6: boom\n" );
		runtime->SetErrorObserver ( nullptr );
	}
}

//----------------------------------------------------------------//
TEST_F ( CoroutineTest, ActionMgrFunctionsWorkWithDotAndColon ) {

	TQSetDeviceClock ( &FakeClock );
	lua_pushcfunction ( this->L, _advanceClock );
	lua_setglobal ( this->L, "advanceClock" );
	this->TakeLog ();

	// A call with a colon passes VEXOActionMgr itself as the first argument, which the functions
	// must skip to find the real ones. setRoot without an argument drops the current root, and
	// getRoot then makes a new one. setProfilingEnabled without an argument counts as false, which
	// the last check in this test relies on.
	EXPECT_TRUE ( this->RunLua (
		"local root = VEXOActionMgr.getRoot ()\n"
		"expectEq ( VEXOActionMgr:getRoot (), root )\n"
		"local mine = VEXOAction.new ()\n"
		"VEXOActionMgr:setRoot ( mine )\n"
		"expectEq ( VEXOActionMgr.getRoot (), mine )\n"
		"VEXOActionMgr.setRoot ()\n"
		"expectEq ( VEXOActionMgr.getRoot () ~= mine, true, 'a new root on demand' )\n"

		"VEXOActionMgr:setThreadInfoEnabled ( true )\n"
		"VEXOActionMgr.setProfilingEnabled ( true )\n"
		"local co = VEXOCoroutine.new ()\n"
		"co:run ( function () advanceClock ( 0.006 ) end )\n"
		"step ()\n"
		"VEXOActionMgr:setProfilingEnabled ()\n"
	));
	TQSetDeviceClock ( nullptr );

	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "VEXOCoroutine [Lua:=test:11]) step 0.00 ms took 6.00 ms" ), std::string::npos ) << log;
	EXPECT_FALSE ( this->mActionMgr->IsProfilingEnabled ());
}

//----------------------------------------------------------------//
TEST_F ( CoroutineTest, ClearedGroupStopsAtItsNextUpdate ) {

	// The coroutines are already running when addChild moves them into the group, and their
	// endless loops never finish, so only clear can empty it. clear detaches the children but
	// leaves the group in the tree; the next update finds it childless and stops it, with a single
	// stop event.
	EXPECT_TRUE ( this->RunLua (
		"local group = VEXOAction.new ()\n"
		"local stops = 0\n"
		"group:setListener ( VEXOAction.EVENT_STOP, function () stops = stops + 1 end )\n"
		"local children = {}\n"
		"for i = 1, 2 do\n"
		"	children [ i ] = VEXOCoroutine.new ()\n"
		"	children [ i ]:run ( function () while true do coroutine.yield () end end )\n"
		"	group:addChild ( children [ i ])\n"
		"end\n"
		"expectEq ( group:start (), group )\n"
		"step ()\n"
		"expectEq ( group:isBusy (), true )\n"
		"group:clear ()\n"
		"expectEq ( children [ 1 ]:isActive () or children [ 2 ]:isActive (), false, 'children detached' )\n"
		"expectEq ( group:isActive (), true, 'until its next update' )\n"
		"step ()\n"
		"expectEq ( group:isActive (), false )\n"
		"expectEq ( stops, 1 )\n"
	));
}

//----------------------------------------------------------------//
// The function and its arguments move to the new thread without growing the
// caller's stack past what Lua gave it.
TEST_F ( CoroutineTest, RunTakesHundredsOfArguments ) {

	// Lua guarantees a C function only 20 free stack slots beyond its arguments, so moving 300
	// values needs room to be asked for. The count and the 300th value together show that none was
	// lost at the end.
	EXPECT_TRUE ( this->RunLua (
		"local values = {}\n"
		"for i = 1, 300 do values [ i ] = i end\n"
		"local count, last\n"
		"local co = VEXOCoroutine.new ()\n"
		"co:run ( function ( ... ) count = select ( '#', ... ) last = select ( 300, ... ) end, unpack ( values ))\n"
		"step ()\n"
		"expectEq ( count, 300 )\n"
		"expectEq ( last, 300 )\n"
		"expectEq ( co:isActive (), false )\n"
	));
}

//----------------------------------------------------------------//
// With type checks off the function is still checked: anything else would
// reach Lua's call path (or the thread info's debug query) as a function.
TEST_F ( CoroutineTest, RunWithoutAFunctionRunsNothingEvenWithTypeChecksOff ) {

	// Covers no argument, a number, and a number followed by an argument. Thread info is switched
	// on so that its debug query is exercised too. The type checks go back on before the first
	// expectation, and the same coroutine must still accept a proper function after the refused
	// calls.
	EXPECT_TRUE ( this->RunLua (
		"VEXOLogMgr.setTypeCheckLuaParams ( false )\n"
		"VEXOActionMgr.setThreadInfoEnabled ( true )\n"
		"local co = VEXOCoroutine.new ()\n"
		"co:run ()\n"
		"co:run ( 42 )\n"
		"co:run ( 42, 'more' )\n"
		"step ()\n"
		"VEXOLogMgr.setTypeCheckLuaParams ( true )\n"
		"expectEq ( co:isActive (), false )\n"
		"local ran = false\n"
		"co:run ( function () ran = true end )\n"
		"step ()\n"
		"VEXOActionMgr.setThreadInfoEnabled ( false )\n"
		"expectEq ( ran, true, 'a function still runs' )\n"
	));
	// The refusal must be reported even though the parameter checks were off.
	EXPECT_NE ( this->TakeLog ().find ( "function" ), std::string::npos );
}

//----------------------------------------------------------------//
// Deleting a running coroutine's Lua side lets its thread be collected; the
// coroutine then stops at its next step without touching the thread.
TEST_F ( CoroutineTest, ADeletedRunningCoroutineStopsCleanly ) {

	// Two collections, since Lua finalizes an object in one cycle and frees its memory in a later
	// one. The count is taken after them, so a resume in either of the following steps would raise
	// resumed above before.
	EXPECT_TRUE ( this->RunLua (
		"local resumed = 0\n"
		"local co = VEXOCoroutine.new ()\n"
		"co:run ( function () while true do resumed = resumed + 1 coroutine.yield () end end )\n"
		"step ()\n"
		"vexo.deleteLuaData ( co )\n"
		"co = nil\n"
		"collectgarbage ()\n"
		"collectgarbage ()\n"
		"local before = resumed\n"
		"step ()\n"
		"step ()\n"
		"expectEq ( resumed, before, 'not resumed once deleted' )\n"
	));
	// The root counts as done once it has no children, so the coroutine must have left the tree
	// and not merely gone quiet.
	EXPECT_TRUE ( this->mActionMgr->GetRoot ()->IsDone ());
}

//----------------------------------------------------------------//
// A saved game can give a singleton a new member table; the action tree the
// action manager runs must stay reachable through it, so a running coroutine
// that no script holds keeps its thread.
TEST_F ( CoroutineTest, RunningCoroutinesSurviveASingletonsNewMemberTable ) {

	// No variable holds the coroutine, so the tree is all that keeps it alive. It is resumed once
	// before the new member table and twice after, giving 3; if its thread were collected, the
	// count would stay at 1. resumed is a global of the script, and clearing the root at the end
	// removes the endless coroutine from the tree.
	EXPECT_TRUE ( this->RunLua (
		"resumed = 0\n"
		"VEXOCoroutine.new ():run ( function () while true do resumed = resumed + 1 coroutine.yield () end end )\n"
		"step ()\n"
		"VEXODeserializer.new ():initObject ( VEXOActionMgr, {}, {} )\n"
		"collectgarbage ()\n"
		"collectgarbage ()\n"
		"step ()\n"
		"step ()\n"
		"expectEq ( resumed, 3 )\n"
		"VEXOActionMgr.getRoot ():clear ()\n"
	));
}
