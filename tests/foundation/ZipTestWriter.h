// ZipTestWriter: builds small zip archives in memory for the archive and file
// system tests, with the offsets a test needs to corrupt them on purpose.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Collects entries and serialises them as local records with their data, then the central
// directory, then the end record, with every number little-endian. Build also stores where each
// part begins, so a test can pass one of those offsets plus a field's position to Patch16 or
// Patch32 and damage exactly that field. The offsets describe the latest Build only and go stale
// when entries or names change.
class ZipTestWriter {
public:
	struct Entry {
		std::string				mName;
		std::vector < uint8_t >	mData;
		// 8 is deflate and 0 is stored. Any other value is written to the headers while the data
		// stays uncompressed, which gives an archive with an unsupported method.
		uint16_t				mMethod			= 8;
		// Copied into both headers as is; setting a bit does not change how the data is laid out.
		uint16_t				mFlag			= 0;
		uint32_t				mLocalAddr		= 0;	// filled by Build
		uint32_t				mCentralAddr	= 0;	// filled by Build
	};

	std::vector < Entry >		mEntries;
	std::string					mComment;
	uint32_t					mDirectoryAddr	= 0;	// filled by Build
	uint32_t					mEndRecordAddr	= 0;	// filled by Build

	void Add ( const std::string& name, const std::vector < uint8_t >& data, uint16_t method = 8 ) {
		Entry entry;
		entry.mName = name;
		entry.mData = data;
		entry.mMethod = method;
		this->mEntries.push_back ( entry );
	}

	void Add ( const std::string& name, const std::string& text, uint16_t method = 8 ) {
		this->Add ( name, std::vector < uint8_t >( text.begin (), text.end ()), method );
	}

	// The name is written unchanged, so the caller supplies the trailing slash that marks a
	// directory in a zip archive.
	void AddDir ( const std::string& name ) {
		this->Add ( name, std::vector < uint8_t >(), 0 );
	}

	std::vector < uint8_t > Build () {
		std::vector < uint8_t > out;
		std::vector < std::vector < uint8_t >> packed;
		for ( Entry& entry : this->mEntries ) {
			// The packed bytes are kept until the end because the central directory repeats their
			// sizes.
			packed.push_back ( entry.mMethod == 8 ? Deflate ( entry.mData ) : entry.mData );
			const std::vector < uint8_t >& data = packed.back ();
			// The checksum covers the uncompressed bytes, as the zip format requires, so a reader
			// can verify its result after inflating.
			uint32_t crc = ( uint32_t )crc32 ( 0, entry.mData.data (), ( uInt )entry.mData.size ());
			entry.mLocalAddr = ( uint32_t )out.size ();
			Put32 ( out, 0x04034b50 );
			Put16 ( out, 20 );
			Put16 ( out, entry.mFlag );
			Put16 ( out, entry.mMethod );
			Put16 ( out, 0 );
			Put16 ( out, 0 );
			Put32 ( out, crc );
			Put32 ( out, ( uint32_t )data.size ());
			Put32 ( out, ( uint32_t )entry.mData.size ());
			Put16 ( out, ( uint16_t )entry.mName.size ());
			// This length must match the four extra bytes written after the name. The data
			// therefore starts at mLocalAddr + 30 + name length + 4, which is 39 bytes in for
			// "a.txt".
			Put16 ( out, 4 );
			out.insert ( out.end (), entry.mName.begin (), entry.mName.end ());
			Put32 ( out, 0xCAFEF00D );		// an extra field the reader must step over
			out.insert ( out.end (), data.begin (), data.end ());
		}
		this->mDirectoryAddr = ( uint32_t )out.size ();
		for ( size_t i = 0; i < this->mEntries.size (); ++i ) {
			Entry& entry = this->mEntries [ i ];
			entry.mCentralAddr = ( uint32_t )out.size ();
			Put32 ( out, 0x02014b50 );
			Put16 ( out, 20 );
			Put16 ( out, 20 );
			Put16 ( out, entry.mFlag );
			Put16 ( out, entry.mMethod );
			Put16 ( out, 0 );
			Put16 ( out, 0 );
			Put32 ( out, ( uint32_t )crc32 ( 0, entry.mData.data (), ( uInt )entry.mData.size ()));
			Put32 ( out, ( uint32_t )packed [ i ].size ());
			Put32 ( out, ( uint32_t )entry.mData.size ());
			Put16 ( out, ( uint16_t )entry.mName.size ());
			// The extra length is 0 here but 4 in the local header, so a reader that computes the
			// data offset from the central record lands four bytes early. The 3 below is the
			// length of the "cmt" comment, making the record 46 + name length + 3 bytes, or 54 for
			// "a.txt".
			Put16 ( out, 0 );
			Put16 ( out, 3 );
			Put16 ( out, 0 );
			Put16 ( out, 0 );
			Put32 ( out, 0 );
			Put32 ( out, entry.mLocalAddr );
			out.insert ( out.end (), entry.mName.begin (), entry.mName.end ());
			out.insert ( out.end (), { 'c', 'm', 't' });
		}
		// Taken before the end record is appended, since the size must cover the central records
		// alone.
		uint32_t directorySize = ( uint32_t )out.size () - this->mDirectoryAddr;
		this->mEndRecordAddr = ( uint32_t )out.size ();
		Put32 ( out, 0x06054b50 );
		Put16 ( out, 0 );
		Put16 ( out, 0 );
		Put16 ( out, ( uint16_t )this->mEntries.size ());
		Put16 ( out, ( uint16_t )this->mEntries.size ());
		Put32 ( out, directorySize );
		Put32 ( out, this->mDirectoryAddr );
		// The comment follows the fixed 22 bytes of the end record, so a non-empty one forces a
		// reader to search backwards for the signature.
		Put16 ( out, ( uint16_t )this->mComment.size ());
		out.insert ( out.end (), this->mComment.begin (), this->mComment.end ());
		return out;
	}

	static std::vector < uint8_t > Deflate ( const std::vector < uint8_t >& data ) {
		z_stream stream {};
		// Negative window bits produce raw deflate data without the zlib header and checksum,
		// which is the form zip entries hold.
		deflateInit2 ( &stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY );
		// deflateBound gives the worst-case size, so the single Z_FINISH call below can complete
		// without a loop; total_out then trims the excess.
		std::vector < uint8_t > out ( deflateBound ( &stream, ( uLong )data.size ()));
		stream.next_in = const_cast < Bytef* >( data.data ());
		stream.avail_in = ( uInt )data.size ();
		stream.next_out = out.data ();
		stream.avail_out = ( uInt )out.size ();
		deflate ( &stream, Z_FINISH );
		out.resize ( stream.total_out );
		deflateEnd ( &stream );
		return out;
	}

	static void Put16 ( std::vector < uint8_t >& out, uint16_t value ) {
		out.push_back (( uint8_t )value );
		out.push_back (( uint8_t )( value >> 8 ));
	}

	// The low half goes first, so 0x04034b50 becomes 50 4b 03 04.
	static void Put32 ( std::vector < uint8_t >& out, uint32_t value ) {
		Put16 ( out, ( uint16_t )value );
		Put16 ( out, ( uint16_t )( value >> 16 ));
	}

	// Overwrites in place and never grows the array, so addr + 1 must lie inside it. For example,
	// mCentralAddr + 10 reaches the method in a central record, while mLocalAddr + 8 reaches it in
	// the local one.
	static void Patch16 ( std::vector < uint8_t >& bytes, size_t addr, uint16_t value ) {
		bytes [ addr ] = ( uint8_t )value;
		bytes [ addr + 1 ] = ( uint8_t )( value >> 8 );
	}

	static void Patch32 ( std::vector < uint8_t >& bytes, size_t addr, uint32_t value ) {
		Patch16 ( bytes, addr, ( uint16_t )value );
		Patch16 ( bytes, addr + 2, ( uint16_t )( value >> 16 ));
	}

	static bool Save ( const std::string& path, const std::vector < uint8_t >& bytes ) {
		FILE* file = fopen ( path.c_str (), "wb" );
		if ( !file ) return false;
		bool written = fwrite ( bytes.data (), 1, bytes.size (), file ) == bytes.size ();
		// fclose comes first so the file is closed even after a short write, and its result counts
		// because buffered bytes may fail to reach the disk only then.
		return ( fclose ( file ) == 0 ) && written;
	}

	// Bytes that do not compress well, so a large entry really streams many blocks.
	static std::vector < uint8_t > Noise ( size_t size, uint32_t seed ) {
		std::vector < uint8_t > bytes ( size );
		for ( size_t i = 0; i < size; ++i ) {
			// A linear congruential step that wraps modulo 2^32, so equal seeds give equal bytes.
			// The top byte is used because the low bits of such a generator repeat quickly; seed 0
			// yields 60 first.
			seed = seed * 1664525u + 1013904223u;
			bytes [ i ] = ( uint8_t )( seed >> 24 );
		}
		return bytes;
	}
};
