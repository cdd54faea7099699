// The log manager: levels, message texts with and without a Lua state,
// index checks, and the formats scripts may register.
#include "VEXOLuaFixture.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using VEXOLogMgrTest = VEXOLuaFixture;

//----------------------------------------------------------------//
TEST_F ( VEXOLogMgrTest, LevelDecidesWhatIsPrinted ) {

	// The profile message is silent at LOG_WARNING and printed at LOG_STATUS, while LOG_NONE
	// silences even the index message that LOG_WARNING lets through.
	struct Case { uint32_t mLevel; uint32_t mMessage; bool mPrinted; };
	const Case cases [] = {
		{ VEXOLogMgr::LOG_WARNING,	VEXOAction_Profile_PSFF,		false },
		{ VEXOLogMgr::LOG_WARNING,	VEXOTexture_NonPowerOfTwo_SDD,	false },
		{ VEXOLogMgr::LOG_WARNING,	VEXO_IndexNoReserved,			true },
		{ VEXOLogMgr::LOG_ERROR,	VEXO_FunctionDeprecated_S,		false },
		{ VEXOLogMgr::LOG_STATUS,	VEXOAction_Profile_PSFF,		true },
		{ VEXOLogMgr::LOG_NONE,		VEXO_IndexNoReserved,			false },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mMessage );
		this->mLogMgr->SetLogLevel ( test.mLevel );
		VEXOLog ( nullptr, test.mMessage, this, "name", "type", 1.0, 2.0 );
		EXPECT_EQ ( this->TakeLog () != "", test.mPrinted );
	}
	VEXOLog ( nullptr, 999 );
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLogMgrTest, MessageCarriesTheTraceOnlyWithAState ) {

	VEXOLog ( nullptr, VEXOTexture_NonPowerOfTwo_SDD, "wall.png", 30, 64 );
	EXPECT_EQ ( this->TakeLog (), "TEXTURE: 'wall.png' is not a power of two (w:30, h:64); it draws as it is\n" );

	// A state adds a separator line before the message and a traceback after it. No Lua function
	// is running on L at this point, so the traceback is its heading and an empty line.
	VEXOLog ( L, VEXO_FileNotFound_S, "a.lua" );
	EXPECT_EQ ( this->TakeLog (),
		"----------------------------------------------------------------\n"
		"File not found: a.lua\n"
		"stack traceback:\n"
		"\n" );

	// A variadic call doesn't fit its arguments to the format: without the cast, 2048 would travel
	// as an int where the message expects a long.
	VEXOLog ( nullptr, VEXOTexture_MemoryUse_SDFS, "t", ( unsigned long )2048, 0.5, "x" );
	EXPECT_EQ ( this->TakeLog (), "TEXTURE: 't'       2048 =   0.50MB < x\n" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLogMgrTest, CheckIndexReportsFromOne ) {

	// The index is counted from zero and the report from one. Of 5 elements, index 4 is the last
	// and passes; index 5 is reported as 6 in [1, 5], the numbers a script would have used.
	EXPECT_TRUE ( VEXOLogMgr::CheckIndex ( 4, 5, nullptr ));
	EXPECT_EQ ( this->TakeLog (), "" );
	EXPECT_FALSE ( VEXOLogMgr::CheckIndex ( 5, 5, nullptr ));
	EXPECT_EQ ( this->TakeLog (), "Index 6 is out of acceptable range [1, 5]\n" );
	// With a size of zero there is no range to name, so even index 0 fails, with a message of its
	// own instead of [1, 0].
	EXPECT_FALSE ( VEXOLogMgr::CheckIndex ( 0, 0, nullptr ));
	EXPECT_EQ ( this->TakeLog (), "Nothing reserved\n" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLogMgrTest, ScriptsSetLevelAndTypeChecking ) {

	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.setLogLevel ( VEXOLogMgr.LOG_WARNING )" ));
	EXPECT_EQ ( this->mLogMgr->GetLogLevel (), 2u );
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.setLogLevel ()" ));
	EXPECT_EQ ( this->mLogMgr->GetLogLevel (), 0u );
	// A colon call passes the class first, which the class function drops.
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr:setLogLevel ( 3 )" ));
	EXPECT_EQ ( this->mLogMgr->GetLogLevel (), 3u );

	// A missing flag reads as false, so the bare call turns type checking off and the next one
	// turns it on with an explicit true.
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.setTypeCheckLuaParams ()" ));
	EXPECT_FALSE ( GetGlobal < VEXOLuaRuntime >()->IsTypeChecking ());
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.setTypeCheckLuaParams ( true )" ));
	EXPECT_TRUE ( GetGlobal < VEXOLuaRuntime >()->IsTypeChecking ());

	EXPECT_EQ ( this->Eval ( "VEXOLogMgr.getClassName ()" ), "VEXOLogMgr" );
	EXPECT_EQ ( this->Eval ( "VEXOLogMgr.isDebugBuild ()" ), "false" );
	EXPECT_EQ ( this->Eval ( "VEXOLogMgr.VEXO_ParamTypeMismatch_DSS" ), "8" );
	EXPECT_EQ ( this->Eval ( "VEXOLogMgr.VEXOTexture_NonPowerOfTwo_SDD" ), "21" );
	EXPECT_EQ ( this->Eval ( "VEXOLogMgr.LOG_STATUS" ), "3" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLogMgrTest, RemovedMismatchMessageLeavesMethodsSilent ) {

	// An empty format removes the message, and GetMessage then returns null for its id. Code that
	// looks a message up has to allow for that.
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.registerLogMessage ( VEXOLogMgr.VEXO_ParamTypeMismatch_DSS, '' )" ));
	EXPECT_EQ ( this->mLogMgr->GetMessage ( 8 ), nullptr );
	// log wants a string, so the 5 is a type mismatch whose report has just been removed. Standard
	// output is captured because log writes there: the call must neither report the mismatch nor
	// print a 5.
	testing::internal::CaptureStdout ();
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.log ( 5 )" ));
	EXPECT_EQ ( testing::internal::GetCapturedStdout (), "" );
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLogMgrTest, LogWritesTextAsItStands ) {

	// The script's text must not serve as a printf format: %s would read an argument that was not
	// passed and %n would write through one. The newline in the result comes from the script,
	// since log adds none.
	testing::internal::CaptureStdout ();
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.log ( '100%s done %n\\n' )" ));
	EXPECT_EQ ( testing::internal::GetCapturedStdout (), "100%s done %n\n" );
}

//----------------------------------------------------------------//
// A script's format may only read the arguments the engine passes with
// that id; a format for an id the engine never sends is printed literally.
TEST_F ( VEXOLogMgrTest, ScriptFormatsAreCheckedAgainstTheEngineArguments ) {

	// Id 8 is sent with an int and two strings. A format may read fewer of them, but each
	// conversion has to suit the argument at its place: '%s' fails on the int, and '%d %s %s %s'
	// asks for a fourth that isn't there. '%n' writes instead of reading, and the star in '%*d'
	// takes an argument of its own.
	struct Case { uint32_t mID; const char* mFormat; bool mAccepted; };
	const Case cases [] = {
		{ 8,	"bad arg %d: want %s, have %s",	true },
		{ 8,	"bad arg %i",					true },	// fewer arguments
		{ 8,	"no details",					true },
		{ 8,	"%s",							false },	// an int read as a string
		{ 8,	"%d %s %s %s",					false },	// one more than sent
		{ 8,	"%d%n",							false },
		{ 8,	"%*d",							false },
		{ 19,	"%s %lu %f %s",					true },
		{ 19,	"%s %d",						false },	// the engine passes a long
		{ 9,	"%p %s",						true },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mFormat );
		// Copied before the call, since an accepted format replaces the stored text and the
		// original is needed to put it back.
		std::string original = this->mLogMgr->GetMessage ( test.mID )->mFormat;
		EXPECT_EQ ( this->mLogMgr->RegisterScriptMessage ( test.mID, 1, test.mFormat ), test.mAccepted );
		EXPECT_EQ ( this->mLogMgr->GetMessage ( test.mID )->mFormat == test.mFormat, test.mAccepted );
		this->mLogMgr->RegisterLogMessage ( test.mID, 1, original.c_str ());
	}

	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.registerLogMessage ( 8, 'Wrong argument %d', 1 )" ));
	VEXOLog ( nullptr, 8, 4, "number", "nil" );
	EXPECT_EQ ( this->TakeLog (), "Wrong argument 4\n" );

	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.registerLogMessage ( 8, '%s', 1 )" ));
	EXPECT_THAT ( this->TakeLog (), HasSubstr ( "the message is unchanged" ));

	// A removed engine message keeps its argument rules when a script brings it back.
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.registerLogMessage ( 1, '' ) VEXOLogMgr.registerLogMessage ( 1, 'gone: %s', 1 )" ));
	VEXOLog ( nullptr, 1, "x.lua" );
	EXPECT_EQ ( this->TakeLog (), "gone: x.lua\n" );

	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.registerLogMessage ( 100, 'mine %s %n' )" ));
	// The script gave no level, and the message is printed all the same. With no engine arguments
	// known for this id, the specifiers come out as text.
	VEXOLog ( nullptr, 100 );
	EXPECT_EQ ( this->TakeLog (), "mine %s %n\n" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLogMgrTest, OpenFileRedirectsUntilClosed ) {

	std::string path = testing::TempDir () + "vexo_log_other.txt";
	std::string code = "VEXOLogMgr.openFile ( '" + path + "' )";
	ASSERT_TRUE ( this->RunLua ( code.c_str ()));
	VEXOLog ( nullptr, VEXO_IndexNoReserved );
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.closeFile ()" ));
	// Closing sets the log to stdout; it doesn't return to the file in use before openFile.
	EXPECT_EQ ( this->mLogMgr->GetFile (), stdout );
	EXPECT_EQ ( this->TakeLog (), "" );
	// The file is read only after closeFile, since closing a stream writes out whatever it still
	// buffers.
	std::ifstream file ( path );
	std::string line;
	std::getline ( file, line );
	EXPECT_EQ ( line, "Nothing reserved" );
	remove ( path.c_str ());

	// A path that cannot be opened leaves the log where it was.
	FILE* before = this->mLogMgr->GetFile ();
	EXPECT_FALSE ( this->mLogMgr->OpenFile ( "/nonexistent-folder/log.txt" ));
	EXPECT_EQ ( this->mLogMgr->GetFile (), before );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLogMgrTest, CheckFileExistsReportsTheAbsolutePath ) {

	EXPECT_TRUE ( VEXOLogMgr::CheckFileExists ( this->mLogPath.c_str (), nullptr ));
	EXPECT_EQ ( this->TakeLog (), "" );

	// A folder is not a file.
	EXPECT_FALSE ( VEXOLogMgr::CheckFileExists ( testing::TempDir ().c_str (), nullptr ));
	// This failure and the folder's are both in the log when it is taken, so the check looks for
	// one report inside the text.
	EXPECT_FALSE ( VEXOLogMgr::CheckFileExists ( "/no/such/file.lua", nullptr ));
	std::string log = this->TakeLog ();
	EXPECT_THAT ( log, HasSubstr ( "File not found: /no/such/file.lua\n" ));
}

//----------------------------------------------------------------//
// Each layer sets its own ids: an id the engine took with another text is
// refused and the refusal printed, so two layers that took one id show it.
TEST_F ( VEXOLogMgrTest, AnIdTakenByAnotherEngineMessageIsRefusedLoudly ) {

	EXPECT_TRUE ( this->mLogMgr->RegisterLogMessage ( 900, VEXOLogMgr::LOG_ERROR, "first: %s" ));
	EXPECT_TRUE ( this->mLogMgr->RegisterLogMessage ( 900, VEXOLogMgr::LOG_ERROR, "first: %s" )) << "the same message again";
	EXPECT_EQ ( this->TakeLog (), "" );

	// A refusal changes nothing: the checks at the end find both the first text and the first
	// level. Id 8 shows that the engine's built-in messages are held the same way.
	EXPECT_FALSE ( this->mLogMgr->RegisterLogMessage ( 900, VEXOLogMgr::LOG_WARNING, "second: %d" ));
	EXPECT_FALSE ( this->mLogMgr->RegisterLogMessage ( VEXO_ParamTypeMismatch_DSS, VEXOLogMgr::LOG_ERROR, "mine" ));
	// Both formats are quoted with their %s and %d unexpanded, so the refusal has to pass them as
	// arguments and not build them into its own format.
	EXPECT_EQ ( this->TakeLog (),
		"LOG: message id 900 is taken by \"first: %s\"; \"second: %d\" was not registered\n"
		"LOG: message id 8 is taken by \"Param type mismatch at position %d: expected a '%s' but got a '%s'\"; \"mine\" was not registered\n" );
	EXPECT_EQ ( this->mLogMgr->GetMessage ( 900 )->mFormat, "first: %s" );
	EXPECT_EQ ( this->mLogMgr->GetMessage ( 900 )->mLevel, ( uint32_t )VEXOLogMgr::LOG_ERROR );
}
