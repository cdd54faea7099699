// Data-buffer streams: in-place reads and writes within the buffer's bytes,
// and the buffer held from open to close: read by anyone, replaced by no one.
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaFixture.h"
#include "foundation/ScratchDir.h"
#include "util/VEXODataBuffer.h"
#include "util/VEXODataBufferStream.h"
#include "util/VXHUtil.h"

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>

namespace {

//================================================================//
// TestDataBuffer
//================================================================//
// A data buffer with a class object, as scripts' buffers have: the stream
// binds the buffer it holds to Lua.
class TestDataBuffer : public VEXODataBuffer {
public:
	VEXOLuaClass* GetLuaClass () override {
		return AffirmGlobal < VEXOLuaFactoryClass < TestDataBuffer > >();
	}
};

//----------------------------------------------------------------//
// On another thread, as a background load would: reads the buffer, then
// replaces it by the file's bytes. The bytes read, or "<blocked>" when the
// thread waited on the buffer, and whether the load replaced them.
struct Probe {
	// Stays empty when the buffer held no bytes, so it can be told apart from "<blocked>".
	std::string	mRead;
	bool		mLoaded = false;
};

// Locks, copies and unlocks before trying the load, so the bytes read are those from before any
// replacement. The wait is bounded at five seconds so that a held lock shows up as a result and
// not as a hung test run.
Probe ProbeFromAnotherThread ( VEXODataBuffer& buffer, const std::string& fileName ) {

	// Shared with the thread, because a thread that is still waiting outlives this call and must
	// not write into a dead stack frame.
	std::shared_ptr < Probe > probe = std::make_shared < Probe >();
	std::future < void > done = std::async ( std::launch::async, [ probe, &buffer, fileName ]() {
		const void* bytes;
		uint32_t size;
		buffer.Lock ( &bytes, &size );
		probe->mRead.assign ( static_cast < const char* >( bytes ), size );
		buffer.Unlock ();
		probe->mLoaded = buffer.LoadFile ( fileName.c_str ());
	});
	// A thread that never got the buffer is left waiting; the test has failed.
	if ( done.wait_for ( std::chrono::seconds ( 5 )) != std::future_status::ready ) {
		// The destructor of a future from std::async waits for its task. Moving it to the heap and
		// never deleting it lets this function return while the thread is still stuck.
		new std::future < void >( std::move ( done ));
		return Probe { "<blocked>", false };
	}
	// The ready future orders the thread's writes before this read, so the copy needs no lock.
	return *probe;
}

class VEXODataBufferStreamTest : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VXHUtilContextInit ();
		// The scripts in these tests check their values through the expectEq global defined here.
		ASSERT_TRUE ( this->DefineExpectEq ());

		this->mStream = new VEXODataBufferStream ();
		VEXOLuaState state ( this->L );
		// The bound object is left on the Lua stack and lua_setglobal pops it. The global then
		// keeps the userdata reachable, which the raw mStream pointer relies on.
		this->mStream->BindToLua ( state );
		lua_setglobal ( this->L, "stream" );
	}

	void TearDown () override {
		// Gives back the one reference that MakeBuffer took on each buffer.
		for ( VEXODataBuffer* buffer : this->mBuffers ) {
			buffer->Release ();
		}
		VEXOLuaFixture::TearDown ();
	}

	VEXODataBuffer* MakeBuffer ( const std::string& text ) {
		VEXODataBuffer* buffer = new TestDataBuffer ();
		// The test's own reference: the count is 1 before a stream opens the buffer, and the
		// pointer stays valid after the stream lets go.
		buffer->Retain ();
		buffer->Load ( text.data (), ( uint32_t )text.size ());
		this->mBuffers.push_back ( buffer );
		return buffer;
	}

	static std::string Contents ( VEXODataBuffer& buffer ) {
		const void* bytes;
		uint32_t size;
		buffer.Lock ( &bytes, &size );
		// Built from pointer and size, so zero bytes inside the data do not end the text early.
		std::string text ( static_cast < const char* >( bytes ), size );
		buffer.Unlock ();
		return text;
	}

	// A file of the text, for loads into a buffer.
	std::string FileOf ( const std::string& text ) {
		std::string path = this->mScratch.Path () + "/load.bin";
		// The unnamed stream is destroyed at the end of this statement, which flushes and closes
		// the file before a caller loads it.
		std::ofstream ( path, std::ios::binary ) << text;
		return path;
	}

	ScratchDir						mScratch;
	VEXODataBufferStream*			mStream = nullptr;
	std::vector < VEXODataBuffer* >	mBuffers;
};

} // namespace

TEST_F ( VEXODataBufferStreamTest, WritesOverwriteTheBufferInPlaceAndNeverGrowIt ) {

	VEXODataBuffer* buffer = this->MakeBuffer ( "abcdef" );
	VEXOLuaState state ( this->L );
	buffer->PushLuaUserdata ( state );
	lua_setglobal ( this->L, "buffer" );

	// 'XY' at cursor 0 turns "abcdef" into "XYcdef". From cursor 4 only two of the ten bytes fit,
	// giving "XYcd01" with the length still 6, and a seek to 7 stops at 6. The extra parentheses
	// around read keep only its first result, as it also returns a count.
	EXPECT_TRUE ( this->RunLua (
		"expectEq ( stream:open ( buffer ), true )\n"
		"expectEq ( stream:getLength (), 6 )\n"
		"expectEq ( stream:getCursor (), 0 )\n"
		"expectEq ( stream:write ( 'XY' ), 2 )\n"
		"stream:seek ( 4 )\n"
		"expectEq ( stream:write ( '0123456789' ), 2, 'room left' )\n"
		"expectEq ( stream:getLength (), 6 )\n"
		"stream:seek ( 0 )\n"
		"expectEq (( stream:read ()), 'XYcd01' )\n"
		"stream:seek ( 7 )\n"
		"expectEq ( stream:getCursor (), 6, 'no cursor past the end' )\n"
	));
	std::string file = this->FileOf ( "from the file" );
	Probe probe = ProbeFromAnotherThread ( *buffer, file );
	EXPECT_EQ ( probe.mRead, "XYcd01" ) << "another thread reads the held bytes";
	EXPECT_FALSE ( probe.mLoaded ) << "but never replaces them";
	// The second close finds no buffer and must pass without an error.
	EXPECT_TRUE ( this->RunLua ( "stream:close () stream:close ()" ));
	EXPECT_EQ ( this->mStream->GetDataBuffer (), nullptr );
	EXPECT_EQ ( Contents ( *buffer ), "XYcd01" );
	// A closed stream answers nil, unlike a stream on an empty buffer, which answers 0.
	EXPECT_TRUE ( this->RunLua ( "expectEq ( stream:getLength (), nil ) expectEq ( stream:write ( 'a' ), nil )" ));
	// The same file that was refused above now loads, so it was the stream's hold that refused it.
	EXPECT_TRUE ( ProbeFromAnotherThread ( *buffer, file ).mLoaded ) << "once closed, the buffer loads again";
	EXPECT_EQ ( Contents ( *buffer ), "from the file" );
}

//----------------------------------------------------------------//
// The buffer's own methods on the main thread while a stream holds it:
// reads see the bytes, replacements are refused with a message, and all of
// it returns instead of waiting on the stream.
TEST_F ( VEXODataBufferStreamTest, TheBuffersMethodsGoThroughWhileAStreamHoldsIt ) {

	// The calls up to toCppHeader only read. The seven from setString to loadAsync would replace
	// the contents: load answers false, and loadAsync returns no value at all, which select ( '#'
	// ) counts as 0.
	EXPECT_TRUE ( this->RunLua (
		"buffer = VEXODataBuffer.new ()\n"
		"buffer:setString ( 'abcdef' )\n"
		"stream:open ( buffer )\n"
		"expectEq ( buffer:getSize (), 6, 'size' )\n"
		"expectEq ( buffer:getString (), 'abcdef', 'bytes' )\n"
		"expectEq ( type ( VEXODataBuffer.toCppHeader ( buffer, 'B' )), 'string', 'header' )\n"
		"buffer:setString ( 'a much longer text than the buffer holds' )\n"
		"buffer:clear ()\n"
		"buffer:base64Encode ()\n"
		"buffer:hexDecode ( 'ff' )\n"
		"buffer:deflate ()\n"
		"expectEq ( buffer:load ( 'main.lua' ), false, 'load' )\n"
		"expectEq ( select ( '#', buffer:loadAsync ( 'main.lua', VEXOTaskThread.new (), function () end )), 0, 'loadAsync' )\n"
		"expectEq ( buffer:getString (), 'abcdef', 'nothing replaced' )\n"
		"stream:seek ( 2 )\n"
		"expectEq (( stream:read ()), 'cdef', 'the stream still reads the buffer' )\n"
	));
	std::string log = this->TakeLog ();
	// One message for each refused call: setString, clear, base64Encode, hexDecode, deflate, load
	// and loadAsync.
	EXPECT_EQ ( CountOf ( log, "VEXODataBufferStream holds" ), 7u ) << log;
	EXPECT_NE ( log.find ( "stack traceback" ), std::string::npos ) << "the script's trace comes with it";

	EXPECT_TRUE ( this->RunLua (
		"stream:close ()\n"
		"buffer:setString ( 'after' )\n"
		"expectEq ( buffer:getString (), 'after' )\n"
	));
}

TEST_F ( VEXODataBufferStreamTest, OpeningAnotherBufferUnlocksAndReleasesTheFirst ) {

	VEXODataBuffer* first = this->MakeBuffer ( "first" );
	VEXODataBuffer* second = this->MakeBuffer ( "2nd" );

	this->mStream->Open ( *first );
	// One reference is the test's from MakeBuffer, the other the stream's.
	EXPECT_EQ ( first->GetRefCount (), 2u );
	this->mStream->Open ( *second );
	EXPECT_EQ ( first->GetRefCount (), 1u );
	EXPECT_EQ ( second->GetRefCount (), 2u );
	// Load answers true only if the lock went along with the reference; the count alone would not
	// show that.
	EXPECT_TRUE ( first->Load ( "one", 3 )) << "the first buffer is let go";
	EXPECT_FALSE ( second->Load ( "two", 3 ));
	EXPECT_TRUE ( this->RunLua ( "expectEq (( stream:read ()), '2nd' )" ));

	// Anything but a data buffer is refused with a log: the stream stays open.
	EXPECT_TRUE ( this->RunLua ( "expectEq ( select ( '#', stream:open ( VEXOMemStream.new ())), 0 )" ));
	EXPECT_NE ( this->TakeLog ().find ( "Bad cast" ), std::string::npos );
	// A userdata, but not one of the engine's objects. It is position 2 because the colon call
	// passes the stream itself as the first argument.
	EXPECT_TRUE ( this->RunLua ( "expectEq ( select ( '#', stream:open ( io.stdout )), 0 )" ));
	EXPECT_NE ( this->TakeLog ().find ( "Bad cast at position 2: unexpected 'userdata'" ), std::string::npos );
	// Neither refused open may cost the stream its lock or its reference on the second buffer.
	EXPECT_FALSE ( second->Load ( "two", 3 ));
	EXPECT_EQ ( second->GetRefCount (), 2u );
	EXPECT_TRUE ( this->RunLua ( "stream:close ()" ));
	EXPECT_TRUE ( second->Load ( "two", 3 ));
	EXPECT_EQ ( second->GetRefCount (), 1u );
}

TEST_F ( VEXODataBufferStreamTest, AnEmptyBufferReadsAndTakesNothing ) {

	// Opening succeeds with zero bytes: a read gives nil with a count of 0, and a write takes 0
	// bytes.
	this->mStream->Open ( *this->MakeBuffer ( "" ));
	EXPECT_TRUE ( this->RunLua (
		"local text, count = stream:read ()\n"
		"expectEq ( text, nil ) expectEq ( count, 0 )\n"
		"expectEq ( stream:write ( 'abc' ), 0 )\n"
		"expectEq ( stream:getLength (), 0 )\n"
	));
}

TEST_F ( VEXODataBufferStreamTest, StreamsOnOneBufferHoldItUntilTheLastCloses ) {

	VEXODataBuffer* buffer = this->MakeBuffer ( "shared" );
	VEXODataBufferStream* other = new VEXODataBufferStream ();
	VEXOLuaState state ( this->L );
	other->BindToLua ( state );
	lua_setglobal ( this->L, "other" );

	this->mStream->Open ( *buffer );
	// A refused open returns no value; in the middle of an argument list Lua turns that into nil.
	EXPECT_TRUE ( this->RunLua (
		"expectEq ( other:open ( stream ), nil, 'a stream is no data buffer' )\n"
	));
	// Drops what the refused open logged.
	this->TakeLog ();
	other->Open ( *buffer );
	// Each stream has its own cursor: the write moves the first one to 1, while the other still
	// reads from 0 and sees the new 'S'.
	EXPECT_TRUE ( this->RunLua (
		"expectEq ( stream:write ( 'S' ), 1 )\n"
		"expectEq (( other:read ()), 'Shared', 'the same bytes' )\n"
	));

	EXPECT_TRUE ( this->RunLua ( "stream:close ()" ));
	EXPECT_FALSE ( buffer->Load ( "x", 1 )) << "the other stream still holds it";
	// The earlier read left this cursor at the end, 6, so one more byte gives nil until the seek
	// back to 0.
	EXPECT_TRUE ( this->RunLua ( "expectEq (( other:read ( 1 )), nil ) other:seek ( 0 ) expectEq (( other:read ( 1 )), 'S' ) other:close ()" ));
	EXPECT_TRUE ( buffer->Load ( "x", 1 ));
}
