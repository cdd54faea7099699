/*
 * Checks the stream base class through small in-memory streams: seek limits, formatted printing,
 * peeking, typed reads and copies between streams. Two helper streams narrow what a stream can do,
 * one by reporting just the read capability and the other by capping how much it stores, so that
 * refusals and short results can be seen. Each test builds its own streams, so no state passes
 * from one to the next.
 */
#include "foundation/TQByteStream.h"
#include "foundation/TQMemStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A read-only stream with no seeking and no known length, as a socket would be.
class ForwardOnlyStream : public TQStream {
public:
	explicit ForwardOnlyStream ( std::string bytes ) : mBytes ( std::move ( bytes )) {}
	uint32_t GetCaps () override { return CAN_READ; }
	uint32_t GetCursor () override { return mCursor; }
	uint32_t ReadBytes ( void* buffer, uint32_t size ) override {
		// Clamped to the bytes left, so mCursor cannot pass the size, the subtraction cannot wrap
		// and a read at the end returns 0.
		uint32_t count = std::min < uint32_t >( size, ( uint32_t )mBytes.size () - mCursor );
		memcpy ( buffer, mBytes.data () + mCursor, count );
		mCursor += count;
		return count;
	}
private:
	std::string mBytes;
	uint32_t mCursor = 0;
};

// Accepts at most a fixed number of bytes per write, to show short writes.
class ShortWriteStream : public TQMemStream {
public:
	explicit ShortWriteStream ( uint32_t limit ) : mLimit ( limit ) {}
	uint32_t WriteBytes ( const void* buffer, uint32_t size ) override {
		// Room counts from the length, not the cursor: with a limit of 1500 and 1024 bytes held,
		// 476 more fit. The inner min keeps the unsigned subtraction from wrapping.
		uint32_t room = mLimit - std::min ( mLimit, this->GetLength ());
		return TQMemStream::WriteBytes ( buffer, std::min ( size, room ));
	}
private:
	uint32_t mLimit;
};

} // namespace

TEST ( TQStream, SeekAcceptsTargetsUpToTheLengthOnly ) {
	TQMemStream stream;
	stream.WriteBytes ( "0123456789", 10 );

	struct Case { long offset; int origin; int result; uint32_t cursor; };
	// The rows share one stream, so each starts at the cursor the row before left: -2 from 7 gives
	// 5, then -6 from 5 is refused and the cursor stays at 5.
	const Case cases [] = {
		{ 4, SEEK_SET, 0, 4 },
		{ 10, SEEK_SET, 0, 10 },		// exactly the length
		{ 11, SEEK_SET, -1, 10 },		// one past it
		{ -3, SEEK_END, 0, 7 },
		{ 1, SEEK_END, -1, 7 },
		{ -2, SEEK_CUR, 0, 5 },
		{ -6, SEEK_CUR, -1, 5 },		// before the start
		{ 3, 7, 0, 0 },					// an unknown origin goes to 0
	};
	stream.Seek ( 10, SEEK_SET );
	for ( const Case& c : cases ) {
		EXPECT_EQ ( stream.Seek ( c.offset, c.origin ), c.result ) << c.offset << " from " << c.origin;
		EXPECT_EQ ( stream.GetCursor (), c.cursor ) << c.offset << " from " << c.origin;
	}
}

TEST ( TQStream, SeekNeedsSeekCapabilityAndKnownLength ) {
	ForwardOnlyStream forward ( "abc" );
	EXPECT_EQ ( forward.Seek ( 0, SEEK_SET ), -1 );

	// Seekable but of unknown length: backwards works, from the end does not.
	struct Unsized : public TQMemStream {
		// Hides the length while the bytes stay in place, so that a missing length is tested apart
		// from a missing seek capability.
		uint32_t GetLength () override { return UNKNOWN_SIZE; }
	} unsized;
	unsized.WriteBytes ( "abc", 3 );
	EXPECT_EQ ( unsized.Seek ( -1, SEEK_END ), -1 );
	EXPECT_EQ ( unsized.Seek ( -1, SEEK_CUR ), 0 );
	EXPECT_EQ ( unsized.GetCursor (), 2u );
	EXPECT_EQ ( unsized.Seek ( 100, SEEK_SET ), -1 );	// forward needs a known length
}

TEST ( TQStream, PrintWritesTextLongerThanTheStackBuffer ) {
	TQMemStream stream;
	std::string text ( 3000, 'q' );
	EXPECT_EQ ( stream.Print ( "%s", text.c_str ()), 3000u );
	EXPECT_EQ ( stream.Print ( "%s", "" ), 0u );
	// The count leaves out the terminator: "<12>" is 4.
	EXPECT_EQ ( stream.Print ( "<%d>", 12 ), 4u );
	EXPECT_EQ ( stream.ToString (), text + "<12>" );

	TQByteStream closed;
	EXPECT_EQ ( closed.Print ( "%d", 1 ), 0u );
}

TEST ( TQStream, PeekLeavesTheCursorAndNeedsSeek ) {
	TQMemStream stream;
	stream.WriteBytes ( "abcdef", 6 );
	stream.Seek ( 2, SEEK_SET );
	char bytes [ 3 ] = {};
	EXPECT_EQ ( stream.PeekBytes ( bytes, 3 ), 3u );
	EXPECT_EQ ( std::string ( bytes, 3 ), "cde" );
	EXPECT_EQ ( stream.GetCursor (), 2u );

	// Peeking a stream that cannot seek back would lose the bytes.
	ForwardOnlyStream forward ( "xyz" );
	EXPECT_EQ ( forward.PeekBytes ( bytes, 3 ), 0u );
	// The refused peek consumed nothing, so the whole text can still be read.
	EXPECT_EQ ( forward.ReadString ( 3 ), "xyz" );
}

TEST ( TQStream, ReadBoolStringAndValues ) {
	TQMemStream stream;
	const char bytes [] = { 0, 1, 'h', 'i', 0, 'x' };
	stream.WriteBytes ( bytes, sizeof ( bytes ));
	stream.Write < float >( 2.5f );
	stream.Seek ( 0, SEEK_SET );

	EXPECT_FALSE ( stream.ReadBool ( true ));
	EXPECT_TRUE ( stream.ReadBool ( false ));
	EXPECT_EQ ( stream.ReadString ( 4 ), "hi" );		// stops at the zero byte
	// The string read consumes all 4 bytes asked for, 2 to 5, although its text ends after "hi".
	// The 'x' is skipped and the float starts at 6.
	EXPECT_EQ ( stream.GetCursor (), 6u );
	EXPECT_EQ ( stream.Read < float >( 0.0f ), 2.5f );
	EXPECT_TRUE ( stream.ReadBool ( true ));			// at the end: the default
	EXPECT_EQ ( stream.Read < uint32_t >( 77 ), 77u );
	EXPECT_EQ ( stream.ReadString ( 0 ), "" );

	std::string big ( 5000, 'z' );
	TQMemStream large;
	large.WriteBytes ( big.data (), ( uint32_t )big.size ());
	large.Seek ( 0, SEEK_SET );
	EXPECT_EQ ( large.ReadString ( 6000 ), big );		// past the stack buffer, short read
}

TEST ( TQStream, WriteStreamCopiesInBlocksAndStopsOnShortWrites ) {
	std::string data;
	// A period of 26 fits no power of two, so a block dropped or copied twice would change the
	// text.
	for ( int i = 0; i < 5000; ++i ) data += ( char )( 'a' + i % 26 );

	TQMemStream source;
	source.WriteBytes ( data.data (), ( uint32_t )data.size ());
	source.Seek ( 100, SEEK_SET );

	TQMemStream all;
	// Without a size the copy runs from the source's cursor to its end: 5000 - 100 = 4900.
	EXPECT_EQ ( all.WriteStream ( source ), 4900u );
	EXPECT_EQ ( all.ToString (), data.substr ( 100 ));

	source.Seek ( 0, SEEK_SET );
	TQMemStream part;
	EXPECT_EQ ( part.WriteStream ( source, 2500 ), 2500u );
	EXPECT_EQ ( source.GetCursor (), 2500u );
	// A size of 0 copies nothing; it does not mean "all".
	EXPECT_EQ ( part.WriteStream ( source, 0 ), 0u );

	source.Seek ( 0, SEEK_SET );
	ShortWriteStream limited ( 1500 );
	// The result is what the destination took, not what the source could give.
	EXPECT_EQ ( limited.WriteStream ( source ), 1500u );
	source.Seek ( 0, SEEK_SET );
	ShortWriteStream limitedSized ( 1500 );
	EXPECT_EQ ( limitedSized.WriteStream ( source, 4000 ), 1500u );

	TQByteStream closed;
	// The copy before asked for 4000 of 5000 bytes, so the 0 comes from the closed destination and
	// not from an exhausted source.
	EXPECT_EQ ( closed.WriteStream ( source ), 0u );
}
