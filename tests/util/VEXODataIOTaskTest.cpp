// Background loads and saves of data buffers, run on a queue that the test
// processes itself, so each step between worker and main thread shows.
#include "core/VEXOLuaFixture.h"
#include "foundation/ScratchDir.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VEXOTaskQueue.h"
#include "util/VXHUtil.h"

#include <string>

namespace {

// The test is this queue's worker.
class ManualQueue final : public VEXOTaskQueue {
public:
	bool			HasWorker			() const override { return true; }
};

class VEXODataIOTaskTest : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VXHUtilContextInit ();
		VEXOLuaState state ( this->L );
		( new ManualQueue ())->PushLuaUserdata ( state );
		lua_setglobal ( this->L, "queue" );
		ASSERT_TRUE ( this->RunLua (
			"buffer = VEXODataBuffer.new ()\n"
			"function record ( data, ok ) calls = ( calls or 0 ) + 1; got = data:getString (); gotOk = ok end\n"
		));
		// "hello" as raw deflate data.
		ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "hello.bin", std::string ( "\xcb\x48\xcd\xc9\xc9\x07\x00", 7 )));
	}

	// Executes what the script queued, as a worker would.
	void ProcessQueue () {
		lua_getglobal ( this->L, "queue" );
		VEXOLuaState state ( this->L );
		VEXOTaskQueue* queue = state.GetLuaObject < VEXOTaskQueue >( -1, true );
		lua_pop ( this->L, 1 );
		ASSERT_TRUE ( queue );
		queue->Process ();
	}

	void Publish () {
		GetGlobal < VEXOMainThreadTaskSubscriber >()->Publish ();
	}

	ScratchDir		mDir;
};

} // namespace

//----------------------------------------------------------------//
TEST_F ( VEXODataIOTaskTest, ForcedInflationRunsOnTheWorkerOrJustBeforeTheCallback ) {

	struct Case {
		const char*	onWorker;
		const char*	afterWorker;
	};
	const Case cases [] = {
		{ "false",	"\\203H\\205\\201\\201\\7\\0" },
		{ "true",	"hello" },
	};
	for ( const Case& c : cases ) {
		std::string start = "calls = 0; buffer:setString ( 'old' ); task = buffer:loadAsync ( '" + this->mDir / "hello.bin"
			+ "', queue, record, VEXODataBuffer.FORCE_INFLATE, " + c.onWorker + " )";
		ASSERT_TRUE ( this->RunLua ( start.c_str ())) << c.onWorker;
		EXPECT_EQ ( this->Eval ( "task:getClassName ()" ), "VEXODataIOTask" );

		this->ProcessQueue ();
		EXPECT_EQ ( this->Eval ( "calls" ), "0" );
		std::string held = std::string ( "buffer:getString () == '" ) + c.afterWorker + "'";
		EXPECT_EQ ( this->Eval ( held.c_str ()), "true" ) << c.onWorker;

		this->Publish ();
		EXPECT_EQ ( this->Eval ( "calls" ), "1" );
		EXPECT_EQ ( this->Eval ( "got" ), "hello" ) << c.onWorker;
		EXPECT_EQ ( this->Eval ( "gotOk" ), "true" );
	}
}

//----------------------------------------------------------------//
// Inflating the old contents after a failed read would destroy them.
TEST_F ( VEXODataIOTaskTest, AFailedLoadKeepsTheContentsAndTellsTheCallback ) {

	std::string start = "buffer:setString ( 'old' ); buffer:loadAsync ( '" + this->mDir / "missing.bin" + "', queue, record, VEXODataBuffer.FORCE_INFLATE )";
	ASSERT_TRUE ( this->RunLua ( start.c_str ()));
	this->ProcessQueue ();
	this->Publish ();
	EXPECT_EQ ( this->Eval ( "got" ), "old" );
	EXPECT_EQ ( this->Eval ( "gotOk" ), "false" );
}

//----------------------------------------------------------------//
TEST_F ( VEXODataIOTaskTest, ASaveCreatesItsFolderAndTellsTheCallback ) {

	std::string path = this->mDir / "new/folder/saved.bin";
	std::string start = "buffer:setString ( 'saved' ); buffer:saveAsync ( '" + path + "', queue, record )";
	ASSERT_TRUE ( this->RunLua ( start.c_str ()));
	this->ProcessQueue ();
	this->Publish ();
	EXPECT_EQ ( this->Eval ( "gotOk" ), "true" );
	EXPECT_EQ ( ScratchDir::ReadFile ( path ), "saved" );

	// A folder where the file should be cannot be written.
	start = "buffer:saveAsync ( '" + this->mDir / "new" + "', queue, record )";
	ASSERT_TRUE ( this->RunLua ( start.c_str ()));
	this->ProcessQueue ();
	this->Publish ();
	EXPECT_EQ ( this->Eval ( "gotOk" ), "false" );
}

//----------------------------------------------------------------//
TEST_F ( VEXODataIOTaskTest, ScriptsCannotCreateTasksOrStartThemWithoutAQueue ) {

	EXPECT_EQ ( this->Eval ( "select ( '#', VEXODataIOTask.new ())" ), "0" );
	EXPECT_NE ( this->TakeLog (), "" );
	EXPECT_EQ ( this->Eval ( "select ( '#', buffer:loadAsync ( 'x', buffer, record ))" ), "0" );
	EXPECT_EQ ( this->Eval ( "select ( '#', buffer:saveAsync ( 'x', 3, record ))" ), "0" );
	this->TakeLog ();
	EXPECT_EQ ( this->Eval ( "select ( '#', buffer:loadAsync ( 'x', VEXOTaskQueue.new (), record ))" ), "0" );
	EXPECT_NE ( this->TakeLog ().find ( "no thread runs a plain VEXOTaskQueue" ), std::string::npos );
	EXPECT_EQ ( this->Eval ( "VEXOTaskThread.new ():getClassName ()" ), "VEXOTaskThread" );
}
