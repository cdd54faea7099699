// Background loads and saves of data buffers, run on a queue that the test
// processes itself, so each step between worker and main thread shows.
#include "core/VEXOLuaFixture.h"
#include "foundation/ScratchDir.h"
#include "foundation/TQSanitizer.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VEXOTaskQueue.h"
#include "util/VXHUtil.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#ifdef TQ_ADDRESS_SANITIZER
// The sanitizer's allocator ends the process when it cannot map a block; a
// test of memory that runs short needs the answer the C library gives.
extern "C" const char* __asan_default_options () {

	return "allocator_may_return_null=1";
}
#endif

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

//----------------------------------------------------------------//
// A device with little memory free: the address space a load may still
// take is well below the file's gigabyte. The load answers false with a
// line, at once or in the background, and the buffer keeps its contents.
TEST_F ( VEXODataIOTaskTest, ALoadThatCannotHaveItsMemoryFailsWithALine ) {

	std::string path = this->mDir / "g1.bin";
	{
		std::ofstream file ( path );
	}
	ASSERT_EQ ( truncate ( path.c_str (), 1000000000 ), 0 );

	fflush ( nullptr );
	pid_t child = fork ();
	ASSERT_GE ( child, 0 );
	if ( child == 0 ) {
		long pages = 0;
		std::ifstream statm ( "/proc/self/statm" );
		statm >> pages;
		struct rlimit limit;
		limit.rlim_cur = limit.rlim_max = ( rlim_t )pages * ( rlim_t )sysconf ( _SC_PAGESIZE ) + ( 256u << 20 );
		if ( setrlimit ( RLIMIT_AS, &limit ) != 0 ) _exit ( 10 );

		std::string load = "buffer:setString ( 'old' ); loaded = buffer:load ( '" + path + "' )";
		if ( !this->RunLua ( load.c_str ()) || ( this->Eval ( "loaded" ) != "false" ) || ( this->Eval ( "buffer:getString ()" ) != "old" )) _exit ( 11 );
		if ( this->TakeLog ().find ( "g1.bin': the memory for its 1000000000 bytes could not be had" ) == std::string::npos ) _exit ( 12 );

		std::string start = "buffer:loadAsync ( '" + path + "', queue, record )";
		if ( !this->RunLua ( start.c_str ())) _exit ( 13 );
		this->ProcessQueue ();
		this->Publish ();
		if (( this->Eval ( "gotOk" ) != "false" ) || ( this->Eval ( "got" ) != "old" )) _exit ( 14 );
		if ( this->TakeLog ().find ( "g1.bin': the memory for its 1000000000 bytes could not be had" ) == std::string::npos ) _exit ( 15 );

		_exit ( 0 );
	}
	int status = 0;
	waitpid ( child, &status, 0 );
	EXPECT_TRUE ( WIFEXITED ( status ) && ( WEXITSTATUS ( status ) == 0 )) << "status " << status << ": the child's step " << WEXITSTATUS ( status ) << " failed";
}
