// The runtime's allocator, histogram, leak report, deleteLuaData and the
// stop another thread asks for.
#include "VEXOLuaFixture.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRegistration.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

// Exercises the runtime behind a Lua context through a small gadget class whose constructor and
// destructor keep a count of live instances. The fixture's SetUp zeroes that count, remembers the
// first context's runtime and registers the class. Each test then runs scripts and reads the
// outcome from a report file, the log, the Lua stack or the count. TearDown expects the count to
// be back at zero after the base fixture has finished.
int sLiveGadgets = 0;

class VEXOTestGadget : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	VEXOTestGadget ();
	~VEXOTestGadget () override { --sLiveGadgets; }
};

VEXO_LUA_FACTORY ( VEXOTestGadget, VEXOLuaObject ) {};

VEXOTestGadget::VEXOTestGadget () {
	LuaBinding::SetType ( this );
	++sLiveGadgets;
}

const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOTestGadget ),
};

// Rewinding first returns everything written since the file was opened. Reading on until fread
// gives 0 leaves the stream at its end, so a later report can be appended to the same file.
std::string ReadAll ( FILE* file ) {
	std::string text;
	rewind ( file );
	char buffer [ 256 ];
	size_t read;
	while (( read = fread ( buffer, 1, sizeof ( buffer ), file )) > 0 ) {
		text.append ( buffer, read );
	}
	return text;
}

} // namespace

class VEXOLuaRuntimeFixture : public VEXOLuaFixture {
protected:
	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		// Zeroed before the class is registered, so an instance made during registration is
		// counted both when it is made and when it dies.
		sLiveGadgets = 0;
		this->mRuntime = GetGlobal < VEXOLuaRuntime >();
		VEXOLuaStartup startup;
		startup.Add ( CLASSES );
	}

	void TearDown () override {
		// The base teardown has to run first: gadgets still held by Lua globals such as "a" and
		// "b" are alive until then and would fail the check.
		VEXOLuaFixture::TearDown ();
		EXPECT_EQ ( sLiveGadgets, 0 ) << "objects outlived their context";
	}

	VEXOLuaRuntime* mRuntime = nullptr;
};

TEST_F ( VEXOLuaRuntimeFixture, AllocatorChargesTheStatesOwnRuntime ) {

	// The new context also becomes the current one, so GetGlobal on the next line answers with its
	// runtime, not with mRuntime. The test therefore ends by making mContext current again.
	int other = VXHContextCreate ();
	VEXOLuaRuntime* otherRuntime = GetGlobal < VEXOLuaRuntime >();
	uint32_t otherBytes = otherRuntime->GetMemoryUsage ();
	uint32_t bytes = this->mRuntime->GetMemoryUsage ();

	// Allocate in the first context's state while the second one is current.
	lua_newtable ( this->L );
	for ( int i = 1; i <= 1000; ++i ) {
		lua_pushnumber ( this->L, i );
		lua_rawseti ( this->L, -2, i );
	}
	// A Lua number takes at least eight bytes, so 1000 array slots need 8000 or more, and an array
	// that grows by doubling ends at 1024 slots, or 8192 bytes.
	EXPECT_GT ( this->mRuntime->GetMemoryUsage (), bytes + 8000 );
	EXPECT_EQ ( otherRuntime->GetMemoryUsage (), otherBytes );
	lua_pop ( this->L, 1 );

	VXHContextDelete ( other );
	VXHContextSetCurrent ( this->mContext );
}

TEST_F ( VEXOLuaRuntimeFixture, HistogramCountsObjectsMadeWhileOn ) {

	FILE* report = tmpfile ();
	// While the histogram is off, the report writes nothing and PushHistogram pushes nil instead
	// of a table.
	this->mRuntime->ReportHistogram ( report );
	EXPECT_EQ ( ReadAll ( report ), "" );
	lua_settop ( this->L, 0 );
	this->mRuntime->PushHistogram ( this->L );
	EXPECT_TRUE ( lua_isnil ( this->L, -1 ));
	lua_settop ( this->L, 0 );

	// Made while counting is off, so it must stay out of the figures: the table below says 2, not
	// 3.
	ASSERT_TRUE ( this->RunLua ( "before = VEXOTestGadget.new ()" ));
	this->mRuntime->SetHistogramEnabled ( true );
	ASSERT_TRUE ( this->RunLua ( "a = VEXOTestGadget.new () b = VEXOTestGadget.new ()" ));

	this->mRuntime->PushHistogram ( this->L );
	lua_getfield ( this->L, -1, "VEXOTestGadget" );
	EXPECT_EQ ( lua_tonumber ( this->L, -1 ), 2 );
	lua_settop ( this->L, 0 );

	this->mRuntime->ReportHistogram ( report );
	std::string text = ReadAll ( report );
	// The search text stops before the total, which this test does not pin down. The percentage on
	// the next line is the class's share of the tracked objects, 2 of 2.
	EXPECT_NE ( text.find ( "tracking 2 of " ), std::string::npos ) << text;
	EXPECT_NE ( text.find ( "VEXOTestGadget                   2 (100.00% of 2)\n" ), std::string::npos ) << text;
	fclose ( report );

	this->mRuntime->SetHistogramEnabled ( false );
}

TEST_F ( VEXOLuaRuntimeFixture, LeakReportGroupsByTraceAndFindsEveryPath ) {

	// Switched on before the script runs, because the report groups objects by the trace of where
	// they were allocated.
	this->mRuntime->SetLeakTrackingEnabled ( true );
	ASSERT_TRUE ( this->RunLua (
		"local function make () return VEXOTestGadget.new () end\n"
		"keep = { first = make (), [\"odd key\"] = make () }\n"
		"local hidden = VEXOTestGadget.new ()\n"
		"function holder () return hidden end\n"
		"VEXOTestGadget.new ()\n"	// collected before the report
	));

	FILE* report = tmpfile ();
	this->mRuntime->ReportLeaksFormatted ( report );
	std::string text = ReadAll ( report );
	fclose ( report );

	EXPECT_EQ ( text.find ( "-- BEGIN LUA OBJECT LEAKS --\n" ), 0u ) << text;
	// Both objects from "make" are created through the same call on the same script line, so they
	// share a trace and form a group of 2. "hidden" is created on another line and forms a group
	// of 1.
	EXPECT_NE ( text.find ( "Allocation: 2 x VEXOTestGadget\n" ), std::string::npos ) << text;
	EXPECT_NE ( text.find ( "Allocation: 1 x VEXOTestGadget\n" ), std::string::npos ) << text;
	// The path follows the kind of reference: a dot before a key that is a plain name, brackets
	// and quotes for a key with a space, and parentheses for an upvalue. "hidden" is reachable
	// only as the upvalue of "holder" once the chunk has ended.
	EXPECT_NE ( text.find ( "\tLua Ref: _G.keep.first = VEXOTestGadget <" ), std::string::npos ) << text;
	EXPECT_NE ( text.find ( "\tLua Ref: _G.keep[\"odd key\"] = VEXOTestGadget <" ), std::string::npos ) << text;
	EXPECT_NE ( text.find ( "\tLua Ref: _G.holder(hidden) = VEXOTestGadget <" ), std::string::npos ) << text;
	EXPECT_NE ( text.find ( "in function 'make'" ), std::string::npos ) << text;
	// The end marker is 20 characters long with its newline, so this position means that nothing
	// follows it.
	EXPECT_EQ ( text.rfind ( "-- END LUA LEAKS --\n" ), text.size () - 20 ) << text;

	// Three live objects, none of them twice.
	size_t entries = 0;
	for ( size_t at = text.find ( "\t(     0) 0x" ); at != std::string::npos; at = text.find ( "\t(     0) 0x", at + 1 )) {
		++entries;
	}
	EXPECT_EQ ( entries, 3u ) << text;
}

TEST_F ( VEXOLuaRuntimeFixture, DeleteLuaDataDestroysAnUnheldObjectAtOnce ) {

	ASSERT_TRUE ( this->RunLua ( "gadget = VEXOTestGadget.new ()" ));
	ASSERT_EQ ( sLiveGadgets, 1 );
	// The global still refers to the userdata here, so the count drops without a garbage
	// collection.
	ASSERT_TRUE ( this->RunLua ( "vexo.deleteLuaData ( gadget )" ));
	EXPECT_EQ ( sLiveGadgets, 0 );

	// Empties the log, so that the message looked for below has to come from the access that
	// follows.
	this->TakeLog ();
	EXPECT_EQ ( this->Eval ( "gadget.anything" ), "nil" );
	EXPECT_NE ( this->TakeLog ().find ( "Attempt to access missing object instance" ), std::string::npos );
	// Collecting the detached userdata later must not touch the dead object.
	this->mRuntime->ForceGarbageCollection ();
}

TEST_F ( VEXOLuaRuntimeFixture, DeleteLuaDataLeavesAHeldObjectToItsHolder ) {

	ASSERT_TRUE ( this->RunLua ( "gadget = VEXOTestGadget.new ()" ));
	lua_getglobal ( this->L, "gadget" );
	VEXOTestGadget* gadget = VEXOLuaState ( this->L ).GetLuaObject < VEXOTestGadget >( -1, false );
	lua_pop ( this->L, 1 );
	ASSERT_TRUE ( gadget );
	// Stands for an engine-side owner. This reference keeps the object alive through deleteLuaData
	// and the collection, until the Release at the end.
	gadget->Retain ();

	ASSERT_TRUE ( this->RunLua ( "vexo.deleteLuaData ( gadget )" ));
	EXPECT_NE ( this->TakeLog ().find ( "still held by the engine" ), std::string::npos );
	EXPECT_EQ ( sLiveGadgets, 1 );

	// The script's userdata is detached; the object binds a fresh one.
	lua_getglobal ( this->L, "gadget" );
	EXPECT_EQ ( VEXOLuaState ( this->L ).GetLuaObjectBase ( -1 ), nullptr );
	lua_pop ( this->L, 1 );
	VEXOLuaState state ( this->L );
	gadget->PushLuaUserdata ( state );
	EXPECT_EQ ( state.GetLuaObjectBase ( -1 ), gadget );
	lua_settop ( this->L, 0 );
	// Nothing on the stack refers to the fresh userdata any more, so it can be collected, but the
	// retained object has to survive that.
	this->mRuntime->ForceGarbageCollection ();
	EXPECT_EQ ( sLiveGadgets, 1 );

	gadget->Release ();
	EXPECT_EQ ( sLiveGadgets, 0 );
}

//----------------------------------------------------------------//
// Another thread's interrupt stops a loop in a coroutine the script made
// under its own pcall, and a traceback function written in Lua still
// reports it; until it is lifted, whatever runs is stopped (the script past
// its pcall, a later call, silently); then Lua runs again and a later
// interrupt stops nothing.
TEST_F ( VEXOLuaRuntimeFixture, InterruptStopsEveryThreadUntilLifted ) {

	// Static, because a lambda without captures is needed for a lua_CFunction and the watcher
	// thread has to see the flag too. It is reset below since a static keeps its value if the test
	// is run again.
	static std::atomic < bool > sLooping;
	sLooping = false;
	lua_register ( L, "looping", []( lua_State* ) { sLooping = true; return 0; });
	ASSERT_TRUE ( this->RunLua ( "reported = {}" ));
	// The chunk receives the error message as its "..." and appends it to "reported", so the table
	// shows how often the handler ran and with what.
	luaL_loadstring ( L, "reported [ #reported + 1 ] = ... or 'nothing'" );
	this->mRuntime->SetTraceback ( L, -1 );
	lua_pop ( L, 1 );

	// The watcher waits until the script is inside the coroutine, since an interrupt sent while
	// nothing runs has no effect, as the second one below shows.
	std::thread watcher ([]() {
		while ( !sLooping ) std::this_thread::yield ();
		VEXOLuaRuntime::InterruptRunning ( "a test" );
	});
	// The script's own pcall must not swallow the stop: "wentOn" stays unset and RunLua as a whole
	// fails.
	EXPECT_FALSE ( this->RunLua (
		"pcall ( coroutine.wrap ( function () looping () while true do end end ))\n"
		"wentOn = true\n" ));
	watcher.join ();
	EXPECT_FALSE ( this->RunLua ( "later = true" ));
	VEXOLuaRuntime::CancelInterrupt ();
	VEXOLuaRuntime::InterruptRunning ( "a test, again" );
	EXPECT_TRUE ( this->RunLua ( "after = true" ));

	EXPECT_TRUE ( this->mRuntime->WasInterrupted ());
	EXPECT_TRUE ( this->RunLua ( "result = table.concat ( reported, '|' ) .. ( wentOn and ' went on' or '' ) .. ( later and ' later' or '' ) .. ( after and ' after' or '' )" ));
	lua_getglobal ( L, "result" );
	// One report only, without a "|", and neither "went on" nor "later" shows: the stopped later
	// call was silent, and "after" ran once the interrupt was lifted.
	EXPECT_STREQ ( lua_tostring ( L, -1 ), "test:1: the script was stopped by a test after" );
	lua_pop ( L, 1 );
}
