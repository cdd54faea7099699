// Data-buffer streams: in-place reads and writes within the buffer's bytes,
// and the buffer's lock held from open to close.
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaFixture.h"
#include "util/VEXODataBuffer.h"
#include "util/VEXODataBufferStream.h"
#include "util/VXHUtil.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>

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

//================================================================//
// LockProbe
//================================================================//
// Another thread taking the buffer's lock, as a background load would; it
// is joined once the test has let the lock go.
class LockProbe {
public:
	explicit LockProbe ( VEXODataBuffer& buffer ) :
		mLocked ( mPromise.get_future ()),
		mThread ([ this, &buffer ]() {
			buffer.Lock ( nullptr, nullptr );
			buffer.Unlock ();
			this->mPromise.set_value ();
		}) {
	}

	~LockProbe () {
		this->mThread.join ();
	}

	bool GotLock ( std::chrono::milliseconds wait ) {
		return this->mLocked.wait_for ( wait ) == std::future_status::ready;
	}

private:
	std::promise < void >	mPromise;
	std::future < void >	mLocked;
	std::thread				mThread;
};

const std::chrono::milliseconds SHORT_WAIT ( 100 );
const std::chrono::milliseconds LONG_WAIT ( 5000 );

class VEXODataBufferStreamTest : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VXHUtilContextInit ();
		ASSERT_TRUE ( this->DefineExpectEq ());

		this->mStream = new VEXODataBufferStream ();
		VEXOLuaState state ( this->L );
		this->mStream->BindToLua ( state );
		lua_setglobal ( this->L, "stream" );
	}

	void TearDown () override {
		for ( VEXODataBuffer* buffer : this->mBuffers ) {
			buffer->Release ();
		}
		VEXOLuaFixture::TearDown ();
	}

	VEXODataBuffer* MakeBuffer ( const std::string& text ) {
		VEXODataBuffer* buffer = new TestDataBuffer ();
		buffer->Retain ();
		buffer->Load ( text.data (), ( uint32_t )text.size ());
		this->mBuffers.push_back ( buffer );
		return buffer;
	}

	static std::string Contents ( VEXODataBuffer& buffer ) {
		const void* bytes;
		uint32_t size;
		buffer.Lock ( &bytes, &size );
		std::string text ( static_cast < const char* >( bytes ), size );
		buffer.Unlock ();
		return text;
	}

	static bool IsUnlocked ( VEXODataBuffer& buffer ) {
		LockProbe probe ( buffer );
		return probe.GotLock ( LONG_WAIT );
	}

	VEXODataBufferStream*			mStream = nullptr;
	std::vector < VEXODataBuffer* >	mBuffers;
};

} // namespace

TEST_F ( VEXODataBufferStreamTest, WritesOverwriteTheBufferInPlaceAndNeverGrowIt ) {

	VEXODataBuffer* buffer = this->MakeBuffer ( "abcdef" );
	VEXOLuaState state ( this->L );
	buffer->PushLuaUserdata ( state );
	lua_setglobal ( this->L, "buffer" );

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
	{
		LockProbe probe ( *buffer );
		EXPECT_FALSE ( probe.GotLock ( SHORT_WAIT )) << "the stream holds the lock while open";
		EXPECT_TRUE ( this->RunLua ( "stream:close () stream:close ()" ));
		EXPECT_TRUE ( probe.GotLock ( LONG_WAIT )) << "a waiting thread gets it once the stream closes";
	}
	EXPECT_EQ ( this->mStream->GetDataBuffer (), nullptr );
	EXPECT_EQ ( Contents ( *buffer ), "XYcd01" );
	EXPECT_TRUE ( this->RunLua ( "expectEq ( stream:getLength (), nil ) expectEq ( stream:write ( 'a' ), nil )" ));
}

TEST_F ( VEXODataBufferStreamTest, OpeningAnotherBufferUnlocksAndReleasesTheFirst ) {

	VEXODataBuffer* first = this->MakeBuffer ( "first" );
	VEXODataBuffer* second = this->MakeBuffer ( "2nd" );

	this->mStream->Open ( *first );
	EXPECT_EQ ( first->GetRefCount (), 2u );
	this->mStream->Open ( *second );
	EXPECT_EQ ( first->GetRefCount (), 1u );
	EXPECT_EQ ( second->GetRefCount (), 2u );
	EXPECT_TRUE ( IsUnlocked ( *first ));
	EXPECT_TRUE ( this->RunLua ( "expectEq (( stream:read ()), '2nd' )" ));

	// Anything but a data buffer closes the stream and returns nothing.
	LockProbe probe ( *second );
	EXPECT_FALSE ( probe.GotLock ( SHORT_WAIT ));
	EXPECT_TRUE ( this->RunLua ( "expectEq ( select ( '#', stream:open ( VEXOMemStream.new ())), 0 )" ));
	EXPECT_NE ( this->TakeLog ().find ( "Bad cast" ), std::string::npos );
	EXPECT_TRUE ( probe.GotLock ( LONG_WAIT ));
	EXPECT_EQ ( second->GetRefCount (), 1u );
}

TEST_F ( VEXODataBufferStreamTest, AnEmptyBufferReadsAndTakesNothing ) {

	this->mStream->Open ( *this->MakeBuffer ( "" ));
	EXPECT_TRUE ( this->RunLua (
		"local text, count = stream:read ()\n"
		"expectEq ( text, nil ) expectEq ( count, 0 )\n"
		"expectEq ( stream:write ( 'abc' ), 0 )\n"
		"expectEq ( stream:getLength (), 0 )\n"
	));
}

TEST_F ( VEXODataBufferStreamTest, StreamsOnOneThreadShareTheBuffersLock ) {

	VEXODataBuffer* buffer = this->MakeBuffer ( "shared" );
	VEXODataBufferStream* other = new VEXODataBufferStream ();
	VEXOLuaState state ( this->L );
	other->BindToLua ( state );
	lua_setglobal ( this->L, "other" );

	this->mStream->Open ( *buffer );
	EXPECT_TRUE ( this->RunLua (
		"expectEq ( other:open ( stream ), nil, 'a stream is no data buffer' )\n"
	));
	this->TakeLog ();
	other->Open ( *buffer );
	EXPECT_TRUE ( this->RunLua (
		"expectEq ( stream:write ( 'S' ), 1 )\n"
		"expectEq (( other:read ()), 'Shared', 'the same bytes' )\n"
	));

	LockProbe probe ( *buffer );
	EXPECT_TRUE ( this->RunLua ( "stream:close ()" ));
	EXPECT_FALSE ( probe.GotLock ( SHORT_WAIT )) << "the other stream still holds it";
	EXPECT_TRUE ( this->RunLua ( "expectEq (( other:read ( 1 )), nil ) other:seek ( 0 ) expectEq (( other:read ( 1 )), 'S' ) other:close ()" ));
	EXPECT_TRUE ( probe.GotLock ( LONG_WAIT ));
}
