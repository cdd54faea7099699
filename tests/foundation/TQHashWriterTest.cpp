/*
 * Checks the hash writers against known digests, checksums and HMACs, and then their behaviour as
 * streams. Most tests go through HashOf, which opens a writer, sets an optional key, writes the
 * data, closes the writer and returns the hash as hex. That order matters: a key counts only while
 * a hash is open, and opening again starts a new hash without the old key. The tables hold
 * factories, so each case gets a fresh writer. Writers can also be opened on a destination stream,
 * which receives the bytes while they are hashed.
 */
#include "foundation/TQByteStream.h"
#include "foundation/TQHashWriterAdler32.h"
#include "foundation/TQHashWriterCRC32.h"
#include "foundation/TQHashWriterDigest.h"
#include "foundation/TQHashWriterWhirlpool.h"
#include "foundation/TQMemStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tables store a way to make a writer and not the writer, because a unique_ptr cannot be
// copied out of an initializer list.
typedef std::function < std::unique_ptr < TQHashWriter > () > WriterFactory;

template < typename WRITER >
WriterFactory Make () {
	return [] { return std::unique_ptr < TQHashWriter > ( new WRITER ()); };
}

// The mode is captured by value, since the factory is called after this function has returned, and
// it is set before the writer is opened.
WriterFactory MakeCRC32 ( uint32_t mode ) {
	return [ mode ] {
		TQHashWriterCRC32* writer = new TQHashWriterCRC32 ();
		writer->SetMode ( mode );
		return std::unique_ptr < TQHashWriter > ( writer );
	};
}

// Gives two lower-case digits for each hash byte, so a 16-byte MD5 becomes 32 characters. Call it
// after Close.
std::string Hex ( TQHashWriter& writer ) {
	STLString text;
	text.hex_encode ( writer.GetHash (), writer.GetHashSize ());
	return text;
}

// A null key makes a plain hash. The writer may have been used before, as Open starts it afresh;
// the tests that reuse one writer rely on this.
std::string HashOf ( TQHashWriter& writer, const std::string& data, const std::string* key = nullptr ) {
	writer.Open ();
	if ( key ) writer.SetHMACKey ( key->data (), ( uint32_t )key->size ());
	writer.WriteBytes ( data.data (), ( uint32_t )data.size ());
	writer.Close ();
	return Hex ( writer );
}

// The lengths are chosen around the 64-byte block. 80 bytes fill one block and part of a second.
// 62 bytes leave no room for the padding byte and the 8-byte length of MD5 and SHA-1, which spill
// into another block.
const std::string DIGITS_80 = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
const std::string ALNUM = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 56 bytes, or 448 bits: with the padding byte and the 8-byte length this makes 65, one more than
// a 64-byte block holds, so a second block is needed.
const std::string PAIRS_448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

struct NamedFactory { const char* name; WriterFactory make; };

// CRC32 appears once for each mode, so that the table and the zlib code both go through the
// streaming test.
std::vector < NamedFactory > AllWriters () {
	return {
		{ "Adler32", Make < TQHashWriterAdler32 > ()},
		{ "CRC32 table", MakeCRC32 ( TQHashWriterCRC32::MODE_TABLE )},
		{ "CRC32 zlib", MakeCRC32 ( TQHashWriterCRC32::MODE_ZLIB )},
		{ "MD5", Make < TQHashWriterMD5 > ()},
		{ "SHA1", Make < TQHashWriterSHA1 > ()},
		{ "SHA224", Make < TQHashWriterSHA224 > ()},
		{ "SHA256", Make < TQHashWriterSHA256 > ()},
		{ "SHA384", Make < TQHashWriterSHA384 > ()},
		{ "SHA512", Make < TQHashWriterSHA512 > ()},
		{ "Whirlpool", Make < TQHashWriterWhirlpool > ()},
	};
}

} // namespace

TEST ( TQHashWriter, DigestsMatchPublishedVectors ) {
	struct Case { const char* name; WriterFactory make; std::string data; const char* hex; };
	// The last row, a million bytes, is exactly 15625 blocks of 64, so the padding has to go into
	// a block of its own after a long run of full ones.
	const Case cases [] = {
		{ "MD5", Make < TQHashWriterMD5 > (), "", "d41d8cd98f00b204e9800998ecf8427e" },
		{ "MD5", Make < TQHashWriterMD5 > (), "a", "0cc175b9c0f1b6a831c399e269772661" },
		{ "MD5", Make < TQHashWriterMD5 > (), "abc", "900150983cd24fb0d6963f7d28e17f72" },
		{ "MD5", Make < TQHashWriterMD5 > (), "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
		{ "MD5", Make < TQHashWriterMD5 > (), "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
		{ "MD5", Make < TQHashWriterMD5 > (), ALNUM, "d174ab98d277d9f5a5611c2c9f419d9f" },
		{ "MD5", Make < TQHashWriterMD5 > (), DIGITS_80, "57edf4a22be3c955ac49da2e2107b67a" },
		{ "SHA1", Make < TQHashWriterSHA1 > (), "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
		{ "SHA1", Make < TQHashWriterSHA1 > (), PAIRS_448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
		{ "SHA224", Make < TQHashWriterSHA224 > (), "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7" },
		{ "SHA256", Make < TQHashWriterSHA256 > (), "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
		{ "SHA256", Make < TQHashWriterSHA256 > (), PAIRS_448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
		{ "SHA384", Make < TQHashWriterSHA384 > (), "abc",
			"cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7" },
		{ "SHA512", Make < TQHashWriterSHA512 > (), "abc",
			"ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f" },
		{ "Whirlpool", Make < TQHashWriterWhirlpool > (), "",
			"19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a73e83be698b288febcf88e3e03c4f0757ea8964e59b63d93708b138cc42a66eb3" },
		{ "Whirlpool", Make < TQHashWriterWhirlpool > (), "a",
			"8aca2602792aec6f11a67206531fb7d7f0dff59413145e6973c45001d0087b42d11bc645413aeff63a42391a39145a591a92200d560195e53b478584fdae231a" },
		{ "Whirlpool", Make < TQHashWriterWhirlpool > (), "abc",
			"4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c7181eebdb6c57e277d0e34957114cbd6c797fc9d95d8b582d225292076d4eef5" },
		{ "Whirlpool", Make < TQHashWriterWhirlpool > (), "message digest",
			"378c84a4126e2dc6e56dcc7458377aac838d00032230f53ce1f5700c0ffb4d3b8421557659ef55c106b4b52ac5a4aaa692ed920052838f3362e86dbd37a8903e" },
		{ "Whirlpool", Make < TQHashWriterWhirlpool > (), "abcdefghijklmnopqrstuvwxyz",
			"f1d754662636ffe92c82ebb9212a484a8d38631ead4238f5442ee13b8054e41b08bf2a9251c30b6a0b8aae86177ab4a6f68f673e7207865d5d9819a3dba4eb3b" },
		{ "Whirlpool", Make < TQHashWriterWhirlpool > (), ALNUM,
			"dc37e008cf9ee69bf11f00ed9aba26901dd7c28cdec066cc6af42e40f82f3a1e08eba26629129d8fb7cb57211b9281a65517cc879d7b962142c65f5a7af01467" },
		{ "Whirlpool", Make < TQHashWriterWhirlpool > (), DIGITS_80,
			"466ef18babb0154d25b9d38a6414f5c08784372bccb204d6549c4afadb6014294d5bd8df2a6c44e538cd047b2681a51a2c60481e88c5a20b2c2a80cf3a9a083b" },
		{ "Whirlpool", Make < TQHashWriterWhirlpool > (), std::string ( 1000000, 'a' ),
			"0c99005beb57eff50a7cf005560ddf5d29057fd86b20bfd62deca0f1ccea4af51fc15490eddc47af32bb2b66c34ff9ad8c6008ad677f77126953b226e4ed8b01" },
	};
	for ( const Case& c : cases ) {
		std::unique_ptr < TQHashWriter > writer = c.make ();
		// Only the first 20 bytes go into the message, which keeps the million-byte row readable.
		EXPECT_EQ ( HashOf ( *writer, c.data ), c.hex ) << c.name << " of " << c.data.substr ( 0, 20 );
		// Digest writers have no 32-bit value and report 0; the checksum writers are tested below.
		EXPECT_EQ ( writer->GetChecksum (), 0u ) << c.name;
	}
}

TEST ( TQHashWriter, ChecksumsGiveValueAndBigEndianBytes ) {
	struct Case { const char* name; WriterFactory make; std::string data; uint32_t value; };
	// Adler-32 of no data is 1 because its low sum starts at 1. For "123456789" the character
	// codes add up to 477, so the low half is 478, or 0x01DE.
	const Case cases [] = {
		{ "Adler32", Make < TQHashWriterAdler32 > (), "123456789", 0x091E01DE },
		{ "Adler32", Make < TQHashWriterAdler32 > (), "", 1 },
		{ "CRC32 table", MakeCRC32 ( TQHashWriterCRC32::MODE_TABLE ), "123456789", 0xCBF43926 },
		{ "CRC32 zlib", MakeCRC32 ( TQHashWriterCRC32::MODE_ZLIB ), "123456789", 0xCBF43926 },
		{ "CRC32 table", MakeCRC32 ( TQHashWriterCRC32::MODE_TABLE ), "", 0 },
	};
	for ( const Case& c : cases ) {
		std::unique_ptr < TQHashWriter > writer = c.make ();
		// Eight digits and the terminator. The padded format keeps the leading zero of 091e01de,
		// and the comparison with the hash bytes shows that the high byte comes first.
		char expected [ 9 ];
		snprintf ( expected, sizeof ( expected ), "%08x", c.value );
		EXPECT_EQ ( HashOf ( *writer, c.data ), expected ) << c.name << " of " << c.data;
		EXPECT_EQ ( writer->GetChecksum (), c.value ) << c.name << " of " << c.data;
	}
}

TEST ( TQHashWriter, HMACMatchesPublishedVectors ) {
	const std::string hiThere = "Hi There";
	const std::string jefe = "Jefe";
	const std::string jefeData = "what do ya want for nothing?";
	const std::string longKeyData = "Test Using Larger Than Block-Size Key - Hash Key First";
	struct Case { const char* name; WriterFactory make; std::string key; std::string data; const char* hex; };
	// The keys cover both sides of the block size. Short ones are filled up with zeros, while 80
	// bytes for the 64-byte blocks of MD5 and SHA1, and 131 bytes for the 128-byte blocks of
	// SHA384 and SHA512, are digested first.
	const Case cases [] = {
		{ "MD5", Make < TQHashWriterMD5 > (), std::string ( 16, '\x0b' ), hiThere, "9294727a3638bb1c13f48ef8158bfc9d" },
		{ "MD5", Make < TQHashWriterMD5 > (), jefe, jefeData, "750c783e6ab0b503eaa86e310a5db738" },
		{ "MD5", Make < TQHashWriterMD5 > (), std::string ( 80, '\xaa' ), longKeyData, "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd" },
		{ "SHA1", Make < TQHashWriterSHA1 > (), std::string ( 20, '\x0b' ), hiThere, "b617318655057264e28bc0b6fb378c8ef146be00" },
		{ "SHA1", Make < TQHashWriterSHA1 > (), jefe, jefeData, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79" },
		{ "SHA1", Make < TQHashWriterSHA1 > (), std::string ( 80, '\xaa' ), longKeyData, "aa4ae5e15272d00e95705637ce8a3b55ed402112" },
		{ "SHA224", Make < TQHashWriterSHA224 > (), std::string ( 20, '\x0b' ), hiThere,
			"896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22" },
		{ "SHA224", Make < TQHashWriterSHA224 > (), std::string ( 131, '\xaa' ), longKeyData,
			"95e9a0db962095adaebe9b2d6f0dbce2d499f112f2d2b7273fa6870e" },
		{ "SHA256", Make < TQHashWriterSHA256 > (), std::string ( 20, '\x0b' ), hiThere,
			"b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
		{ "SHA256", Make < TQHashWriterSHA256 > (), jefe, jefeData,
			"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
		{ "SHA256", Make < TQHashWriterSHA256 > (), std::string ( 131, '\xaa' ), longKeyData,
			"60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
		{ "SHA384", Make < TQHashWriterSHA384 > (), std::string ( 20, '\x0b' ), hiThere,
			"afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6" },
		{ "SHA384", Make < TQHashWriterSHA384 > (), jefe, jefeData,
			"af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649" },
		{ "SHA384", Make < TQHashWriterSHA384 > (), std::string ( 131, '\xaa' ), longKeyData,
			"4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952" },
		{ "SHA512", Make < TQHashWriterSHA512 > (), std::string ( 20, '\x0b' ), hiThere,
			"87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854" },
		{ "SHA512", Make < TQHashWriterSHA512 > (), std::string ( 131, '\xaa' ), longKeyData,
			"80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598" },
	};
	for ( const Case& c : cases ) {
		std::unique_ptr < TQHashWriter > writer = c.make ();
		// The message gives the key's length and not its text, since several keys consist of
		// unprintable bytes.
		EXPECT_EQ ( HashOf ( *writer, c.data, &c.key ), c.hex ) << c.name << " key of " << c.key.size () << " bytes";
	}
}

TEST ( TQHashWriter, WhirlpoolHMACFollowsTheConstruction ) {
	// No published vectors: check the construction against plain Whirlpool digests,
	// with a key longer than the block so it is first digested.
	const std::string key ( 100, 'k' );
	const std::string data = "payload";

	TQHashWriterWhirlpool plain;
	plain.Open ();
	plain.WriteBytes ( key.data (), ( uint32_t )key.size ());
	plain.Close ();
	// The digest of the key is 64 bytes, the size of a Whirlpool block, so it fills the block and
	// none of the zeros remain.
	std::string block ( 64, '\0' );
	memcpy ( &block [ 0 ], plain.GetHash (), 64 );

	std::string inner = block, outer = block;
	// 0x36 and 0x5C are the inner and outer pad bytes that HMAC defines. The result is H ( outer +
	// H ( inner + data )).
	for ( char& c : inner ) c ^= 0x36;
	for ( char& c : outer ) c ^= 0x5C;
	plain.Open ();
	plain.WriteBytes (( inner + data ).data (), ( uint32_t )( inner.size () + data.size ()));
	plain.Close ();
	// Copied out before HashOf opens the same writer again for the outer hash.
	std::string innerHash (( const char* )plain.GetHash (), 64 );
	std::string expected = HashOf ( plain, outer + innerHash );

	TQHashWriterWhirlpool keyed;
	EXPECT_EQ ( HashOf ( keyed, data, &key ), expected );
}

TEST ( TQHashWriter, ChecksumHMACKeepsToItsOneByteBlock ) {
	// The checksum's block is one byte: a long key is digested to four bytes and
	// only the first (the high byte of the value) is kept.
	const std::string key = "a key longer than one byte";
	const std::string data = "message";

	// The expected value is worked out with zlib's crc32 alone, independently of the writer under
	// test.
	uint32_t keyCrc = ( uint32_t )crc32 ( 0, ( const Bytef* )key.data (), ( uInt )key.size ());
	// If the key's CRC were 0xCBF43926, the key byte would be 0xCB, the inner pad 0xFD and the
	// outer pad 0x97.
	uint8_t keyByte = ( uint8_t )( keyCrc >> 24 );
	uint8_t innerPad = keyByte ^ 0x36;
	uint8_t outerPad = keyByte ^ 0x5C;
	uint32_t inner = ( uint32_t )crc32 ( 0, &innerPad, 1 );
	// Passing the previous result continues the CRC, so inner covers the pad byte followed by the
	// data.
	inner = ( uint32_t )crc32 ( inner, ( const Bytef* )data.data (), ( uInt )data.size ());
	// The inner checksum enters the outer one as four bytes with the high byte first, the same
	// order in which the writer gives its hash.
	uint8_t innerBytes [ 4 ] = {( uint8_t )( inner >> 24 ), ( uint8_t )( inner >> 16 ), ( uint8_t )( inner >> 8 ), ( uint8_t )inner };
	uint32_t expected = ( uint32_t )crc32 ( 0, &outerPad, 1 );
	expected = ( uint32_t )crc32 ( expected, innerBytes, 4 );

	for ( uint32_t mode : { TQHashWriterCRC32::MODE_TABLE, TQHashWriterCRC32::MODE_ZLIB }) {
		TQHashWriterCRC32 writer;
		writer.SetMode ( mode );
		// The returned hex is not needed here; the value is read from the writer afterwards.
		HashOf ( writer, data, &key );
		EXPECT_EQ ( writer.GetChecksum (), expected ) << "mode " << mode;
	}
}

TEST ( TQHashWriter, StreamingInPiecesEqualsOneShot ) {
	// 3001 is 57 more than a multiple of both 64 and 128, so the data ends inside a block for
	// either block size.
	std::string data ( 3001, '\0' );
	uint32_t seed = 12345;
	for ( char& c : data ) {
		// Unsigned arithmetic wraps, so the same bytes come out on each run. The byte is taken
		// from bits 16 to 23, because the low bits of such a generator repeat quickly.
		seed = seed * 1103515245 + 12345;
		c = ( char )( seed >> 16 );
	}
	// Sizes just below, at and above 64 and 128 meet a buffer that is filled to different degrees:
	// after 1 and 7 bytes, for example, the 63 cross the first 64-byte boundary.
	const uint32_t pieces [] = { 1, 7, 63, 64, 65, 127, 128, 129, 500 };

	for ( const NamedFactory& entry : AllWriters ()) {
		std::unique_ptr < TQHashWriter > oneShot = entry.make ();
		std::string expected = HashOf ( *oneShot, data );

		std::unique_ptr < TQHashWriter > writer = entry.make ();
		writer->Open ();
		size_t offset = 0;
		for ( size_t i = 0; offset < data.size (); ++i ) {
			uint32_t piece = pieces [ i % ( sizeof ( pieces ) / sizeof ( pieces [ 0 ]))];
			// Shortens the last piece to what is left. One round of the sizes is 1084 bytes, so in
			// the third round the piece of 500 is cut to 249.
			if ( piece > data.size () - offset ) piece = ( uint32_t )( data.size () - offset );
			EXPECT_EQ ( writer->WriteBytes ( data.data () + offset, piece ), piece );
			offset += piece;
		}
		// An empty write must leave the hash as it is.
		writer->WriteBytes ( data.data (), 0 );
		writer->Close ();
		EXPECT_EQ ( Hex ( *writer ), expected ) << entry.name;
	}
}

TEST ( TQHashWriter, PassesBytesToTheDestination ) {
	const std::string data = "bytes on their way to a file";
	TQMemStream destination;
	TQHashWriterSHA256 writer;
	writer.Open ( destination );
	EXPECT_EQ ( writer.WriteBytes ( data.data (), ( uint32_t )data.size ()), data.size ());
	writer.Close ();
	// The destination receives the data alone; the hash is not appended to it.
	EXPECT_EQ ( destination.ToString (), data );

	TQHashWriterSHA256 direct;
	EXPECT_EQ ( Hex ( writer ), HashOf ( direct, data ));
}

TEST ( TQHashWriter, HashesOnlyWhatTheDestinationAccepted ) {
	uint8_t storage [ 5 ];
	TQByteStream destination;
	// The buffer has room for five bytes and starts empty, so it accepts only part of the first
	// write.
	destination.SetBuffer ( storage, sizeof ( storage ), 0 );

	TQHashWriterMD5 writer;
	writer.Open ( destination );
	// The count returned is the destination's, 5 of 10, and the hash must cover the same five
	// bytes. Otherwise it would not match what was stored.
	EXPECT_EQ ( writer.WriteBytes ( "0123456789", 10 ), 5u );
	// The buffer is full by now, so nothing is accepted and nothing is hashed.
	EXPECT_EQ ( writer.WriteBytes ( "more", 4 ), 0u );
	writer.Close ();

	TQHashWriterMD5 direct;
	EXPECT_EQ ( Hex ( writer ), HashOf ( direct, "01234" ));
}

TEST ( TQHashWriter, KeyOutsideAnOpenHashHasNoEffect ) {
	const std::string key = "secret";
	TQHashWriterSHA1 plain;
	const std::string expected = HashOf ( plain, "data" );

	// A key before Open is ignored.
	TQHashWriterSHA1 writer;
	writer.SetHMACKey ( key.data (), ( uint32_t )key.size ());
	EXPECT_EQ ( HashOf ( writer, "data" ), expected );

	// Reopening drops the key of the previous hash.
	HashOf ( writer, "data", &key );
	// Shows that the key did change the hash; without this the next check would pass even if keys
	// were ignored.
	EXPECT_NE ( Hex ( writer ), expected );
	EXPECT_EQ ( HashOf ( writer, "data" ), expected );
}

TEST ( TQHashWriter, IsWritableOnlyWhileOpen ) {
	TQHashWriterAdler32 writer;
	EXPECT_EQ ( writer.GetCaps (), 0u );
	// Writing to a closed writer is refused with a count of 0.
	EXPECT_EQ ( writer.WriteBytes ( "abc", 3 ), 0u );

	writer.Open ();
	EXPECT_EQ ( writer.GetCaps (), ( uint32_t )TQStream::CAN_WRITE );
	// Print formats the same nine digits as the Adler-32 case above and passes them on as a write,
	// so the checksum below must be that case's 0x091E01DE.
	EXPECT_EQ ( writer.Print ( "%d", 123456789 ), 9u );
	// Cursor and length stay 0 although nine bytes have been written.
	EXPECT_EQ ( writer.GetCursor (), 0u );
	EXPECT_EQ ( writer.GetLength (), 0u );
	writer.Close ();

	EXPECT_EQ ( writer.GetCaps (), 0u );
	EXPECT_EQ ( writer.GetChecksum (), 0x091E01DEu );
	EXPECT_EQ ( writer.WriteBytes ( "abc", 3 ), 0u );
	// The result can still be read after Close, and the refused write has not changed it.
	EXPECT_EQ ( writer.GetChecksum (), 0x091E01DEu );
}
