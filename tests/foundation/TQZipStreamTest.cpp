/*
 * Checks reading single zip entries as streams that can be read, sought and asked for their
 * position. The fixture saves each built archive to a scratch folder and opens it, and a stream is
 * then made from the shared archive and an entry name. Small entries are unpacked whole when they
 * are opened, so bad data there means no stream at all. Larger ones are unpacked while they are
 * read, so bad data can show up later, as a read that ends early.
 */
#include "foundation/TQZipStream.h"

#include "foundation/ScratchDir.h"
#include "foundation/ZipTestWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Releases a stream with delete when its pointer goes out of scope, which also covers a test that
// a failed ASSERT leaves early.
struct ZipStreamDeleter {
	void operator() ( TQZipStream* stream ) const { delete stream; }
};
typedef std::unique_ptr < TQZipStream, ZipStreamDeleter > ZipStreamPtr;

class TQZipStreamTest : public ::testing::Test {
protected:
	// Numbers the files, so that a second archive in one test does not overwrite the first while
	// it may still be open. Returns null both when saving fails and when the archive is refused,
	// so tests check the result before using it.
	std::shared_ptr < TQZipFileArchive > Mount ( const std::vector < uint8_t >& bytes ) {
		std::string path = this->mDir / ( "archive" + std::to_string ( this->mCount++ ) + ".zip" );
		if ( !ZipTestWriter::Save ( path, bytes )) return nullptr;
		std::shared_ptr < TQZipFileArchive > archive = std::make_shared < TQZipFileArchive >();
		return archive->Open ( path.c_str ()) == 0 ? archive : nullptr;
	}

	// Reads until a call returns 0, which happens at the end and also after an error. For a
	// damaged entry the result is therefore the part that came out before the fault.
	static std::vector < uint8_t > ReadAll ( TQZipStream& stream, size_t chunk ) {
		std::vector < uint8_t > out;
		std::vector < uint8_t > buffer ( chunk );
		size_t count;
		while (( count = stream.Read ( buffer.data (), chunk )) > 0 ) out.insert ( out.end (), buffer.begin (), buffer.begin () + count );
		return out;
	}

	ScratchDir	mDir;
	int			mCount = 0;
};

} // namespace

TEST_F ( TQZipStreamTest, ReadsEntriesOfEverySizeWhole ) {
	// Around the cache limit, the block size and the input buffer size.
	const size_t sizes [] = { 0, 1, 2047, 2048, 2049, 8192, 8193, 12289, 100000 };
	ZipTestWriter zip;
	for ( size_t size : sizes ) {
		zip.Add ( "deflated" + std::to_string ( size ), ZipTestWriter::Noise ( size, ( uint32_t )size ), 8 );
		// The number given to Noise is one higher than for the deflated entry, so the two are not
		// built from the same input.
		zip.Add ( "stored" + std::to_string ( size ), ZipTestWriter::Noise ( size, ( uint32_t )size + 1 ), 0 );
	}
	std::shared_ptr < TQZipFileArchive > archive = this->Mount ( zip.Build ());
	ASSERT_NE ( archive, nullptr );

	for ( const ZipTestWriter::Entry& entry : zip.mEntries ) {
		// 777 does not divide the block sizes evenly, so reads cross their edges at changing
		// places. 65536 asks for more than any entry here holds except the largest.
		for ( size_t chunk : { ( size_t )777, ( size_t )65536 }) {
			ZipStreamPtr stream ( TQZipStream::Open ( archive, entry.mName.c_str ()));
			ASSERT_NE ( stream, nullptr ) << entry.mName;
			EXPECT_EQ ( stream->GetLength (), entry.mData.size ());
			EXPECT_EQ ( ReadAll ( *stream, chunk ), entry.mData ) << entry.mName << " in chunks of " << chunk;
			EXPECT_EQ ( stream->Tell (), entry.mData.size ());
		}
	}
}

TEST_F ( TQZipStreamTest, SeeksInsideStreamedEntries ) {
	std::vector < uint8_t > data = ZipTestWriter::Noise ( 50000, 7 );
	ZipTestWriter zip;
	// Both entries hold the same data, one deflated and one stored, so the same expectations serve
	// for both.
	zip.Add ( "big.bin", data, 8 );
	zip.Add ( "big.raw", data, 0 );
	std::shared_ptr < TQZipFileArchive > archive = this->Mount ( zip.Build ());
	ASSERT_NE ( archive, nullptr );

	for ( const char* name : { "big.bin", "big.raw" }) {
		ZipStreamPtr stream ( TQZipStream::Open ( archive, name ));
		ASSERT_NE ( stream, nullptr );

		EXPECT_EQ ( stream->Seek ( 0, SEEK_END ), 0 );
		EXPECT_EQ ( stream->Tell (), data.size ());
		uint8_t byte;
		EXPECT_EQ ( stream->Read ( &byte, 1 ), 0u );
		// Going back from the end has to make the whole entry readable again, which for deflated
		// data means unpacking from an earlier point.
		EXPECT_EQ ( stream->Seek ( 0, SEEK_SET ), 0 );
		EXPECT_EQ ( ReadAll ( *stream, 1000 ), data ) << name;

		// Backward, forward and across block edges.
		const long targets [] = { 40000, 100, 2047, 30000, 4095, 0, 49999 };
		for ( long target : targets ) {
			ASSERT_EQ ( stream->Seek ( target, SEEK_SET ), 0 );
			uint8_t buffer [ 3000 ];
			size_t count = stream->Read ( buffer, sizeof ( buffer ));
			// Near the end fewer bytes are left than asked for: 3000 at 40000, but just 1 at
			// 49999.
			size_t expected = std::min < size_t >( sizeof ( buffer ), data.size () - ( size_t )target );
			ASSERT_EQ ( count, expected ) << name << " at " << target;
			EXPECT_TRUE ( std::equal ( buffer, buffer + count, data.begin () + target )) << name << " at " << target;
		}

		ASSERT_EQ ( stream->Seek ( 10, SEEK_SET ), 0 );
		EXPECT_EQ ( stream->Seek ( 5, SEEK_CUR ), 0 );
		EXPECT_EQ ( stream->Tell (), 15u );
		// 15 - 16 would be before the start, so the seek is refused.
		EXPECT_EQ ( stream->Seek ( -16, SEEK_CUR ), -1 );
		EXPECT_EQ ( stream->Seek (( long )data.size (), SEEK_SET ), 0 );
		EXPECT_EQ ( stream->Seek (( long )data.size () + 1, SEEK_SET ), -1 );
		EXPECT_EQ ( stream->Seek ( 1, SEEK_END ), -1 );
		// The seek to exactly the length was accepted, and the two refused ones after it did not
		// move the position.
		EXPECT_EQ ( stream->Tell (), data.size ());
		// An unknown origin goes to 0 and ignores the offset.
		EXPECT_EQ ( stream->Seek ( 100, 9 ), 0 );
		EXPECT_EQ ( stream->Tell (), 0u );
	}
}

TEST_F ( TQZipStreamTest, StreamKeepsItsArchiveAlive ) {
	std::vector < uint8_t > data = ZipTestWriter::Noise ( 20000, 3 );
	ZipTestWriter zip;
	zip.Add ( "big.bin", data );
	std::shared_ptr < TQZipFileArchive > archive = this->Mount ( zip.Build ());
	ASSERT_NE ( archive, nullptr );

	ZipStreamPtr stream ( TQZipStream::Open ( archive, "BIG.BIN" ));
	// Drops the test's own reference before the first read. The stream has to hold a share of the
	// archive itself for the data to come out whole.
	archive.reset ();
	ASSERT_NE ( stream, nullptr );
	EXPECT_EQ ( ReadAll ( *stream, 4096 ), data );
}

TEST_F ( TQZipStreamTest, RefusesBadEntries ) {
	// SMALL makes an entry of 5000 bytes, which is unpacked when opened, and LARGE one of 30000,
	// which is streamed.
	enum { SMALL, LARGE };
	struct Case {
		const char*	mName;
		int			mSize;
		// A plain function pointer is enough, as none of the lambdas captures anything.
		void		( *mCorrupt )( ZipTestWriter::Entry&, std::vector < uint8_t >& );
	};
	const Case cases [] = {
		{ "unsupported method", SMALL, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			// Field 10 of the directory record is the compression method; the writer uses 0 and 8,
			// and 12 is neither.
			ZipTestWriter::Patch16 ( bytes, entry.mCentralAddr + 10, 12 );
		}},
		{ "encrypted", SMALL, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			// The lowest bit of the flags in field 8 marks an encrypted entry.
			ZipTestWriter::Patch16 ( bytes, entry.mCentralAddr + 8, 1 );
		}},
		{ "bad local signature", SMALL, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch32 ( bytes, entry.mLocalAddr, 0 );
		}},
		{ "compressed size past the data", LARGE, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch32 ( bytes, entry.mCentralAddr + 20, 0x10000000 );
		}},
		{ "local extra field past the data", SMALL, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			// Field 28 of the local header is the length of the extra field, which lies between
			// the name and the data. With 65535 the data would start past the end of this file.
			ZipTestWriter::Patch16 ( bytes, entry.mLocalAddr + 28, 0xFFFF );
		}},
		{ "bad CRC in a cached entry", SMALL, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch32 ( bytes, entry.mCentralAddr + 16, 0xDEADBEEF );
		}},
		{ "cached entry shorter than it claims", SMALL, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			// The data unpacks to 5000 bytes, so a claim of 6000 is too much, and the 4000 in the
			// next case is too little.
			ZipTestWriter::Patch32 ( bytes, entry.mCentralAddr + 24, 6000 );
		}},
		{ "cached entry longer than it claims", SMALL, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch32 ( bytes, entry.mCentralAddr + 24, 4000 );
		}},
	};

	for ( const Case& test : cases ) {
		ZipTestWriter zip;
		zip.Add ( "entry", ZipTestWriter::Noise ( test.mSize == SMALL ? 5000 : 30000, 11 ));
		std::vector < uint8_t > bytes = zip.Build ();
		test.mCorrupt ( zip.mEntries [ 0 ], bytes );
		std::shared_ptr < TQZipFileArchive > archive = this->Mount ( bytes );
		// The archive itself opens in every case. The damage is found when the entry is opened.
		ASSERT_NE ( archive, nullptr ) << test.mName;
		ZipStreamPtr stream ( TQZipStream::Open ( archive, "entry" ));
		EXPECT_EQ ( stream, nullptr ) << test.mName;
	}
}

TEST_F ( TQZipStreamTest, StreamedEntryWithBadDataReadsShort ) {
	struct Case {
		const char*	mName;
		uint16_t	mMethod;
		void		( *mCorrupt )( ZipTestWriter::Entry&, std::vector < uint8_t >& );
	};
	const Case cases [] = {
		{ "bad CRC, deflated", 8, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			// A CRC can be compared only after the last byte, so the stream opens and the mismatch
			// shows as missing data at the end.
			ZipTestWriter::Patch32 ( bytes, entry.mCentralAddr + 16, 0xDEADBEEF );
		}},
		{ "bad CRC, stored", 0, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			ZipTestWriter::Patch32 ( bytes, entry.mCentralAddr + 16, 0xDEADBEEF );
		}},
		{ "deflate data ends early", 8, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			// GetLength follows the claimed 40000, but the data ends after 30000.
			ZipTestWriter::Patch32 ( bytes, entry.mCentralAddr + 24, 40000 );
		}},
		{ "garbage inside the deflate data", 8, []( ZipTestWriter::Entry& entry, std::vector < uint8_t >& bytes ) {
			// The first 30 bytes are the fixed part of the local header, and the name follows. The
			// damage starts about 9000 bytes into the data, so the entry still opens.
			for ( size_t i = 0; i < 64; ++i ) bytes [ entry.mLocalAddr + 30 + entry.mName.size () + 4 + 9000 + i ] = 0xFF;
		}},
	};

	for ( const Case& test : cases ) {
		ZipTestWriter zip;
		zip.Add ( "entry", ZipTestWriter::Noise ( 30000, 5 ), test.mMethod );
		std::vector < uint8_t > bytes = zip.Build ();
		test.mCorrupt ( zip.mEntries [ 0 ], bytes );
		std::shared_ptr < TQZipFileArchive > archive = this->Mount ( bytes );
		ASSERT_NE ( archive, nullptr ) << test.mName;
		ZipStreamPtr stream ( TQZipStream::Open ( archive, "entry" ));
		ASSERT_NE ( stream, nullptr ) << test.mName;
		std::vector < uint8_t > data = ReadAll ( *stream, 1024 );
		// The exact count is left open, since it depends on how much was unpacked before the fault
		// was met.
		EXPECT_LT ( data.size (), stream->GetLength ()) << test.mName;
		// After a fault the stream keeps returning 0 and does not go on behind the bad part.
		EXPECT_EQ ( stream->Read ( data.data (), 1 ), 0u ) << test.mName;
	}
}
