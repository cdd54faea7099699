// Writes the seed corpus of every fuzz target, one folder per target, from
// inputs the engine's own writers and test builders make.
//
//   fuzz_seeds <folder>
#include "CatalogWriter.h"
#include "CgtTestWriter.h"
#include "ImageFileWriter.h"
#include "PvrFileWriter.h"
#include "SkeletonTestFiles.h"
#include "TrueTypeWriter.h"
#include "ZipTestWriter.h"

#include "foundation/TQBase64Writer.h"
#include "foundation/TQDeflateWriter.h"
#include "foundation/TQHexWriter.h"
#include "foundation/TQMemStream.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds small inputs in memory and saves them as numbered files, with the table in main pairing
// each folder name with the function that fills it. Such a function puts together byte vectors
// with Text, Encode, Deflate and Join, or takes them from a test writer, and hands each finished
// input to SeedFolder::Add. Where a target reads leading selector, flag or length bytes, they are
// written here by hand, so a change to a target's input layout has to be repeated in its seed
// function. A failed write is remembered by the folder and reaches the exit code, while the
// remaining seeds are still written.
typedef std::vector < uint8_t > Bytes;

const std::string SCRIPT = "local total = 0\nfor i = 1, 10 do total = total + i end\nreturn total\n";

//----------------------------------------------------------------//
Bytes Text ( const std::string& text ) {
	// The copy goes by the string's length, so NUL bytes inside a std::string survive. A literal
	// passed directly ends at its first NUL, which is why a NUL is added as a separate part
	// through Join.
	return Bytes ( text.begin (), text.end ());
}

//----------------------------------------------------------------//
Bytes Encode ( TQStreamWriter& writer, const Bytes& data ) {

	TQMemStream encoded;
	writer.Open ( encoded );
	writer.WriteBytes ( data.data (), ( uint32_t )data.size ());
	// The writer is closed before the result is taken: base64 may still hold an incomplete group
	// of three bytes, and a deflate stream is complete only once its final block is written.
	writer.Close ();
	return Text ( encoded.ToString ());
}

//----------------------------------------------------------------//
Bytes Deflate ( const Bytes& data, int windowBits ) {

	TQDeflateWriter writer;
	// Window bits are set before Encode opens the writer. They follow zlib's convention: -15 is
	// raw deflate, 15 adds the zlib wrapper and 31 (15 + 16) the gzip wrapper.
	writer.SetWindowBits ( windowBits );
	return Encode ( writer, data );
}

//----------------------------------------------------------------//
Bytes Join ( std::initializer_list < Bytes > parts ) {

	// A braced part such as { 0 } is a vector holding that one byte, not an empty vector or a
	// size. Join ({{ 3, 0 }, hello }) therefore gives the bytes 3 and 0 followed by the text.
	Bytes joined;
	for ( const Bytes& part : parts ) joined.insert ( joined.end (), part.begin (), part.end ());
	return joined;
}

//----------------------------------------------------------------//
class SeedFolder {
public:
	SeedFolder ( const std::string& root, const char* target ) : mFolder ( root + "/" + target ) {
		// The result is not checked, since the folder may exist from an earlier run; if it could
		// not be made, the writes in Add fail and are reported there. mkdir makes one level only,
		// so the root has to exist first.
		mkdir ( this->mFolder.c_str (), 0755 );
	}

	void Add ( const Bytes& bytes ) {
		// The number goes up even when the write fails, so a seed's name depends only on its place
		// in the order of calls. Files with higher numbers from an earlier run are not removed.
		std::string path = this->mFolder + "/seed-" + std::to_string ( this->mCount++ );
		if ( !ZipTestWriter::Save ( path, bytes )) {
			fprintf ( stderr, "cannot write %s\n", path.c_str ());
			this->mFailed = true;
		}
	}

	bool Failed () const { return this->mFailed; }

private:
	std::string		mFolder;
	int				mCount = 0;
	// Once set it stays set, so a later successful write does not hide an earlier failure.
	bool			mFailed = false;
};

//----------------------------------------------------------------//
void CatalogSeeds ( SeedFolder& folder ) {

	// The same messages are written in both byte orders, as a reader has to detect the order from
	// the file itself.
	for ( bool swapped : { false, true }) {
		CatalogWriter writer;
		writer.mSwapped = swapped;
		writer.Add ( "", "Content-Type: text/plain; charset=UTF-8\n" );
		writer.Add ( "Hello", "Bonjour" );
		// Singular and plural are joined by a NUL, so the length is given: 5 + 1 + 6 = 12 for both
		// strings. Without it the string would end after the singular.
		writer.Add ( std::string ( "apple\0apples", 12 ), std::string ( "pomme\0pommes", 12 ));
		folder.Add ( writer.Encode ());
	}
	CatalogWriter full;
	// Three slots for three messages leave no slot empty, so a lookup of an absent message cannot
	// end by meeting an empty one.
	full.mHashSize = 3;
	full.Add ( "a", "1" );
	full.Add ( "b", "2" );
	full.Add ( "c", "3" );
	folder.Add ( full.Encode ());
}

//----------------------------------------------------------------//
void FontSeeds ( SeedFolder& folder ) {

	// Kind 0: BMFont descriptions; 1: font files, at the size in the second byte.
	folder.Add ( Join ({{ 0, 0 }, Text (
		"info face=\"Seed \\\"Face\\\"\" size=32 bold=0 italic=0 charset=\"\" unicode=1\r\n"
		"common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=2 packed=0\n"
		"page id=0 file=\"seed_0.png\"\n"
		"page id=1 file=\"seed_1.png\"\n"
		"chars count=2\n"
		"char id=65 x=10 y=20 width=18 height=21 xoffset=-1 yoffset=3 xadvance=17 page=0 chnl=15\n"
		"char id=86 x=30 y=2 width=19 height=22 xoffset=0 yoffset=5 xadvance=18 page=1 chnl=15\n"
		"kernings count=2\n"
		"kerning first=65 second=86 amount=-2\n"
		"kerning first=86 second=65 amount=-1.5\n" )}));
	// Lines out of their usual order, a huge page count with a single page of id 3, a file name
	// leading to the parent folder, and a pair kerning a character with itself.
	folder.Add ( Join ({{ 0, 0 }, Text ( "char id=1\ninfo size=8\ncommon pages=99999999\npage id=3 file=../x.png\nkerning first=1 second=1 amount=1\n" )}));
	folder.Add ( Join ({{ 1, 99 }, TrueTypeWriter::Build ()}));
	folder.Add ( Join ({{ 1, 15 }, TrueTypeWriter::Build ()}));
}

//----------------------------------------------------------------//
void GrammarSeeds ( SeedFolder& folder ) {

	// Accepting state's end of input shifted instead, back to the state that
	// reduces the empty list: each end of input would be read again after itself.
	CgtTestGrammar shiftsTheEnd = ListGrammar ();
	// Only this copy is changed; the ListGrammar () calls below build their own, unchanged tables.
	shiftsTheEnd.lalrStates [ 1 ][ 0 ] = { 0, 1, 0 };

	struct Seed { CgtTestGrammar grammar; bool recovery; const char* text; };
	// The last seed repeats the third one's text and recovery flag, so the two differ only in the
	// changed table entry.
	const Seed seeds [] = {
		{ SumGrammar (), false, "1 + 22 // note\n+ 333 /* block\n */ + 4" },
		{ SumGrammar (), false, "1 + + 2" },
		{ ListGrammar (), true, "1!; 2; oops; 3 4;" },
		{ ListGrammar (), false, "1; 2!;" },
		{ shiftsTheEnd, true, "1!; 2; oops; 3 4;" },
	};
	for ( const Seed& seed : seeds ) {
		std::string table = CgtTestWriter::Write ( seed.grammar );
		// The low 15 bits hold the table's length and the top bit asks for error recovery: a table
		// of 600 bytes (0x0258) with recovery gives 0x8258. A table of 0x8000 bytes or more would
		// run into the flag and be split from the text at the wrong place.
		uint16_t header = ( uint16_t )( table.size () | ( seed.recovery ? 0x8000 : 0 ));
		Bytes input;
		ZipTestWriter::Put16 ( input, header );
		folder.Add ( Join ({ input, Text ( table ), Text ( seed.text )}));
	}
}

//----------------------------------------------------------------//
// A transform byte (none, POW_TWO | QUANTIZE, TRUECOLOR | PREMULTIPLY_ALPHA),
// then the file.
void AddImageSeeds ( SeedFolder& folder, const Bytes& file ) {
	for ( uint8_t transform : { 0, 3, 12 }) {
		// Braces make this a vector of one byte with the transform's value; parentheses would make
		// that many zero bytes.
		Bytes input = { transform };
		input.insert ( input.end (), file.begin (), file.end ());
		folder.Add ( input );
	}
}

//----------------------------------------------------------------//
void JpegSeeds ( SeedFolder& folder ) {

	// Three bytes per pixel, 24 * 16 * 3 = 1152. Both sides are multiples of JPEG's 8-pixel
	// blocks, unlike the 9 by 7 image below, whose edge blocks are only partly covered.
	Bytes rgb = ZipTestWriter::Noise ( 24 * 16 * 3, 13 );
	AddImageSeeds ( folder, ImageFileWriter::EncodeJpeg ( 24, 16, 3, rgb ));
	AddImageSeeds ( folder, ImageFileWriter::EncodeJpeg ( 24, 16, 3, rgb, true ));
	AddImageSeeds ( folder, ImageFileWriter::SolidJpeg ( 9, 7, 1, 77, 0, 0 ));
}

//----------------------------------------------------------------//
void PngSeeds ( SeedFolder& folder ) {

	ImageFileWriter::Png palette;
	palette.mWidth = 9;
	palette.mHeight = 5;
	palette.mColorType = PNG_COLOR_TYPE_PALETTE;
	palette.mBitDepth = 2;
	palette.mInterlace = true;
	palette.mPalette = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 9, 9, 9 } };
	// Two alpha values for four colours: PNG treats palette entries past the end of this list as
	// opaque, so colour 0 is transparent, colour 1 about half so, and colours 2 and 3 are solid.
	palette.mTrans = { 0, 128 };
	// One index per pixel, 9 * 5 = 45, kept within 0 to 3 as two bits and four colours require. A
	// row of 9 such pixels takes 18 bits, so its last byte is only partly used.
	for ( uint32_t i = 0; i < 45; ++i ) palette.mPixels.push_back (( uint8_t )( i % 4 ));

	ImageFileWriter::Png grey;
	grey.mWidth = 6;
	grey.mHeight = 3;
	grey.mColorType = PNG_COLOR_TYPE_GRAY;
	grey.mBitDepth = 16;
	// 6 * 3 pixels of two bytes each make 36 bytes.
	grey.mPixels = ZipTestWriter::Noise ( 36, 11 );

	AddImageSeeds ( folder, ImageFileWriter::GradientPng ( 12, 7 ));
	AddImageSeeds ( folder, ImageFileWriter::GradientPng ( 5, 9, true ));
	AddImageSeeds ( folder, ImageFileWriter::EncodePng ( palette ));
	AddImageSeeds ( folder, ImageFileWriter::EncodePng ( grey ));
}

//----------------------------------------------------------------//
// A flags byte (indented by 2, sorted keys), then the document.
void JsonSeeds ( SeedFolder& folder ) {

	// Besides ordinary values these hold a surrogate pair, an escaped NUL, the limits of 64-bit
	// integers, text after the document, a repeated key, an empty key and a bare number as the
	// root. 9223372036854775807 has no exact double, so the path a number takes through the reader
	// shows in the output.
	const char* const documents [] = {
		"{\"name\": \"vexo\", \"list\": [1, 2.5, -3e2, null, true, false], \"nested\": {\"empty\": [], \"o\": {}}}",
		"[\"\\u00e9\\ud83d\\ude00\\n\\u0000\", 9223372036854775807, -9223372036854775808, 1e308] trailing",
		"[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]",
		"{\"a\": 1, \"a\": 2, \"\": {\"1\": [null]}}",
		"42",
	};
	for ( const char* document : documents ) {
		folder.Add ( Join ({{ 0x82 }, Text ( document )}));
	}
}

//----------------------------------------------------------------//
void LuaCodecSeeds ( SeedFolder& folder ) {

	// Selector and parameter bytes as the target reads them.
	Bytes hello = Text ( "Hello, engine! Hello, engine!" );
	TQBase64Writer base64;
	TQHexWriter hex;
	folder.Add ( Join ({{ 0, 0 }, Encode ( base64, hello )}));
	folder.Add ( Join ({{ 1, 0 }, Encode ( hex, hello )}));
	folder.Add ( Join ({{ 2, 0 }, Deflate ( hello, -15 )}));	// parameter 0: raw deflate
	folder.Add ( Join ({{ 2, 3 }, Deflate ( hello, 15 )}));		// parameter 3: zlib wrapper
	folder.Add ( Join ({{ 2, 5 }, Deflate ( hello, 31 )}));		// parameter 5: gzip wrapper
	// Selector 3 takes plain text, since the target does the encoding itself, first as base64 and
	// then as hex.
	folder.Add ( Join ({{ 3, 0 }, hello }));
	// The parameter carries two values: 70 % 7 = 0 picks window bits -15, and ( 70 / 7 ) % 11 - 1
	// = 9 is the compression level.
	folder.Add ( Join ({{ 4, 70 }, hello }));
}

//----------------------------------------------------------------//
// Plain and compressed types, with and without a mip chain.
void PvrSeeds ( SeedFolder& folder ) {

	struct Seed { uint32_t mWidth; uint32_t mHeight; uint32_t mType; bool mMipmaps; uint32_t mDataLength; };
	// The data length is worked out by hand and has to match the sum of the levels, each halving
	// its sides down to 1. At four bytes a pixel, 4 by 2 with mipmaps is 32 + 8 + 4 = 44; at two
	// bytes, 8 by 8 gives the 128 + 32 + 8 + 2 spelled out below.
	const Seed seeds [] = {
		{ 4, 4, 18, false, 64 },
		{ 4, 2, 18, true, 44 },
		{ 8, 8, 19, true, 128 + 32 + 8 + 2 },
		{ 4, 4, 25, true, 96 },
		{ 32, 32, 24, false, 256 },
		{ 3, 5, 22, false, 15 },
	};
	for ( const Seed& seed : seeds ) {
		PvrFileWriter writer;
		writer.mWidth = seed.mWidth;
		writer.mHeight = seed.mHeight;
		writer.mPixelType = seed.mType;
		writer.mMipmaps = seed.mMipmaps;
		writer.mDataLength = seed.mDataLength;
		folder.Add ( writer.Encode ());
	}
}

//----------------------------------------------------------------//
void ReaderSeeds ( SeedFolder& folder ) {

	// Read 3000, seek back to 5, read 40, seek to 2100, read 5000, seek 7 back from the end, read 10.
	const Bytes operations = { 7, 0, 0xB8, 0x0B, 1, 5, 0, 0, 40, 0, 1, 0x34, 0x08, 0, 0x88, 0x13, 3, 7, 0, 0, 10, 0 };
	// 1500 bytes of noise, which hardly compress, then 600 equal letters and the 68-byte script
	// twice, 2236 bytes in all. The first read of 3000 thus runs into the end, and the seek to
	// 2100 lands where the scripts begin, leaving 136 bytes for the read of 5000.
	Bytes data = ZipTestWriter::Noise ( 1500, 7 );
	Bytes text = Text ( std::string ( 600, 'a' ) + SCRIPT + SCRIPT );
	data.insert ( data.end (), text.begin (), text.end ());

	TQBase64Writer base64;
	TQHexWriter hex;
	folder.Add ( Join ({{ 0 }, operations, Encode ( base64, data )}));
	folder.Add ( Join ({{ 1 }, operations, Encode ( hex, data )}));
	// Kinds from 2 pick the deflate reader's window bits: -15, -9, zlib 15 and gzip 31.
	const std::pair < uint8_t, int > deflated [] = {{ 2, -15 }, { 3, -9 }, { 5, 15 }, { 7, 31 }};
	for ( const std::pair < uint8_t, int >& kind : deflated ) {
		// The writer's window bits have to be those the target looks up as entry kind - 2 of its
		// own table: kind 5 is entry 3, which is 15.
		folder.Add ( Join ({{ kind.first }, operations, Deflate ( data, kind.second )}));
	}
}

//----------------------------------------------------------------//
void RunDataSeeds ( SeedFolder& folder ) {

	// Mode bytes: data type in bits 0-1 (0 chunk, 1 string, 2 and 3 unknown),
	// compression in bits 2-3 (0 deflated, 1 raw).
	Bytes script = Text ( SCRIPT );
	// Raw deflate is needed here, because the target's own check inflates with window bits -15 and
	// counts a zlib or gzip wrapper as data that does not inflate.
	folder.Add ( Join ({{ 0 }, Deflate ( script, -15 )}));
	// A NUL with more text behind it, inside the compressed data, tells code that goes by the
	// length from code that stops at the NUL.
	folder.Add ( Join ({{ 1 }, Deflate ( Join ({ script, { 0 }, Text ( "after the end" )}), -15 )}));
	folder.Add ( Join ({{ 4 }, script }));
	// An unfinished expression, so compiling fails before there is any function to call.
	folder.Add ( Join ({{ 5 }, Text ( "return (" )}));
	// The data inflates well, so the unknown type alone is the reason to refuse it.
	folder.Add ( Join ({{ 2 }, Deflate ( script, -15 )}));
}

//----------------------------------------------------------------//
// A page-size byte, then the atlas text.
void SkeletalAtlasSeeds ( SeedFolder& folder ) {

	folder.Add ( Join ({{ 128 }, Text ( SkeletonTestFiles::ATLAS )}));
	folder.Add ( Join ({{ 0 }, Text ( SkeletonTestFiles::ATLAS )}));
	// Numbers at and beyond the 32-bit limits, a zero original size, an offset of three values and
	// mixed line ends.
	folder.Add ( Join ({{ 100 }, Text ( "../up.png\r\nformat: Alpha\r\nfilter: Nearest,MipMap\r\nrepeat: y\r\n"
		"r\r\n  rotate: t\r\n  xy: 2147483647, -2147483648\r\n  size: 99999999999, 7\r\n  orig: 0, 0\r\n  offset: 1, 2, 3\r\n  index: 1\r\n" )}));
	// A page with no regions after it.
	folder.Add ( Join ({{ 50 }, Text ( "p.png\nformat: RGB888\nfilter: Linear\nrepeat: none\n" )}));
}

//----------------------------------------------------------------//
void SkeletalJsonSeeds ( SeedFolder& folder ) {

	// After the real skeleton come number forms at the edge of the grammar (a leading zero,
	// exponents far out of range, zero with a large exponent), a lone surrogate, a cut-off escape,
	// keys differing only in case, an unterminated string and a pair with no colon. No flags byte
	// precedes them, unlike in JsonSeeds.
	const char* const documents [] = {
		SkeletonTestFiles::SKELETON,
		"[ 1, -0.5e1, 2.7, 0123, 1e99999999, 0e400, \"\\u00e9\\ud83d\\ude00\\ud800x\\u12\" ] tail",
		"{\"a\": [[[[[[[[[[[[[[[[true]]]]]]]]]]]]]]]], \"A\": null, \"b\": \"unterminated",
		"{\"k\" 1}",
	};
	for ( const char* document : documents ) {
		folder.Add ( Text ( document ));
	}
}

//----------------------------------------------------------------//
// The atlas, a NUL and the skeleton; or the skeleton alone.
void SkeletalLoaderSeeds ( SeedFolder& folder ) {

	folder.Add ( Text ( SkeletonTestFiles::SKELETON ));
	folder.Add ( Join ({ Text ( SkeletonTestFiles::ATLAS ), { 0 }, Text ( SkeletonTestFiles::SKELETON )}));
	// Slot "t" stands at index 1 of two, so moving it by 5 points past the end of the draw order.
	// The second animation has a rotation timeline with no keys.
	folder.Add ( Text ( "{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}, {\"name\": \"t\", \"bone\": \"a\"}],"
		" \"animations\": {\"bad\": {\"draworder\": [{\"offsets\": [{\"slot\": \"t\", \"offset\": 5}]}]},"
		" \"empty\": {\"bones\": {\"a\": {\"rotate\": []}}}}}" ));
}

//----------------------------------------------------------------//
// Both emitter kinds with every variance, and a file without a rate.
void PexSeeds ( SeedFolder& folder ) {

	// The spelling of the names is uneven, as in particleLifeSpan beside particleLifespanVariance.
	// XML tells such names apart, so they should not be evened out.
	folder.Add ( Text (
		"<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n"
		"<texture name=\"fire.png\"/><sourcePositionVariance x=\"20\" y=\"10\"/>\n"
		"<speed value=\"90\"/><speedVariance value=\"30\"/><angle value=\"90\"/><angleVariance value=\"10\"/>\n"
		"<gravity x=\"0\" y=\"-40\"/><radialAcceleration value=\"5\"/><radialAccelVariance value=\"2\"/>\n"
		"<tangentialAcceleration value=\"-3\"/><tangentialAccelVariance value=\"1\"/>\n"
		"<startColor red=\"1\" green=\"0.5\" blue=\"0.2\" alpha=\"1\"/><startColorVariance red=\"0\" green=\"0.2\" blue=\"0\" alpha=\"0.1\"/>\n"
		"<finishColor red=\"1\" green=\"0\" blue=\"0\" alpha=\"0\"/><finishColorVariance red=\"0.1\" green=\"0\" blue=\"0\" alpha=\"0\"/>\n"
		"<maxParticles value=\"200\"/><particleLifeSpan value=\"1.5\"/><particleLifespanVariance value=\"0.5\"/>\n"
		"<startParticleSize value=\"32\"/><startParticleSizeVariance value=\"8\"/><finishParticleSize value=\"4\"/><FinishParticleSizeVariance value=\"2\"/>\n"
		"<duration value=\"-1\"/><emitterType value=\"0\"/><blendFuncSource value=\"770\"/><blendFuncDestination value=\"1\"/>\n"
		"<rotationStart value=\"0\"/><rotationStartVariance value=\"45\"/><rotationEnd value=\"180\"/><rotationEndVariance value=\"45\"/>\n"
		"</particleEmitterConfig>\n"
	));
	folder.Add ( Text (
		"<particleEmitterConfig><emitterType value='1'/><maxRadius value='100'/><maxRadiusVariance value='20'/>"
		"<minRadius value='5'/><rotatePerSecond value='90'/><rotatePerSecondVariance value='30'/>"
		"<angle value='0'/><angleVariance value='180'/><maxParticles value='50'/><particleLifeSpan value='5'/></particleEmitterConfig>"
	));
	// There is neither a particle count nor a life span to work out a rate from, yet the target
	// still expects an emission of at least 1 and a finite, positive period.
	folder.Add ( Text ( "<particleEmitterConfig><speed value='10'/><empty/></particleEmitterConfig>" ));
}

//----------------------------------------------------------------//
void XmlSeeds ( SeedFolder& folder ) {

	// A hex escape in a C++ literal takes in every hex digit that follows, so a byte such as \xE9
	// has to be followed by some other character, here '<'. That lone byte is valid only under the
	// declared ISO-8859-1; the third document writes the same letter as the UTF-8 pair C3 A9.
	const char* const documents [] = {
		"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- note -->\n<a x=\"1\" y='two'><b/><c>text</c><b>more<d/></b></a>",
		"<r><![CDATA[<kept> & raw]]><i>1</i>tail</r><second/>",
		"<!DOCTYPE r><r a=\"&amp;&lt;&#65;&#x42;\">caf\xC3\xA9 &quot;q&quot;</r>",
		"\xEF\xBB\xBF<u><v><w><x><y><z/></y></x></w></v></u>",
		"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><l>\xE9</l>",
		"<unclosed><a></unclosed>",
	};
	for ( const char* document : documents ) {
		folder.Add ( Text ( document ));
	}
}

//----------------------------------------------------------------//
void ZipSeeds ( SeedFolder& folder ) {

	ZipTestWriter small;
	small.Add ( "main.lua", SCRIPT );
	// The last argument 0 stores the entry without compression, so both ways of keeping data occur
	// in each archive.
	small.Add ( "stored.txt", "kept as it is", 0 );
	small.AddDir ( "assets/" );
	small.Add ( "assets/empty.txt", "" );
	small.mComment = "seed";
	folder.Add ( small.Build ());

	// Entries above the cache limit are streamed block by block.
	ZipTestWriter large;
	large.Add ( "deep/er/noise.bin", ZipTestWriter::Noise ( 20000, 3 ));
	large.Add ( "stored.bin", ZipTestWriter::Noise ( 9000, 5 ), 0 );
	// 30068 bytes that shrink to very little, in contrast to the noise, whose compressed size
	// stays close to its full size. The name mixes upper and lower case.
	large.Add ( "Text.TXT", std::string ( 30000, 'x' ) + SCRIPT );
	folder.Add ( large.Build ());
}

} // namespace

//----------------------------------------------------------------//
int main ( int argc, char** argv ) {

	if ( argc != 2 ) {
		fprintf ( stderr, "usage: %s <folder>\n", argv [ 0 ]);
		return 2;
	}
	std::string root = argv [ 1 ];
	// Made before any SeedFolder, whose own mkdir needs this parent. An existing folder is fine,
	// and a real failure shows up when the seeds are written.
	mkdir ( root.c_str (), 0755 );

	// One row per fuzz target, in the order of scripts/fuzz.sh; the parser
	// class reads the grammar target's layout, so it takes the same seeds.
	static const struct { const char* name; void ( *write )( SeedFolder& ); } targets [] = {
		{ "fuzz_catalog",		CatalogSeeds },
		{ "fuzz_font",			FontSeeds },
		{ "fuzz_grammar",		GrammarSeeds },
		{ "fuzz_jpeg",			JpegSeeds },
		{ "fuzz_json",			JsonSeeds },
		{ "fuzz_lua_codecs",	LuaCodecSeeds },
		{ "fuzz_parser",		GrammarSeeds },
		{ "fuzz_pex",			PexSeeds },
		{ "fuzz_png",			PngSeeds },
		{ "fuzz_pvr",			PvrSeeds },
		{ "fuzz_readers",		ReaderSeeds },
		{ "fuzz_run_data",		RunDataSeeds },
		{ "fuzz_skeletal_atlas",	SkeletalAtlasSeeds },
		{ "fuzz_skeletal_json",	SkeletalJsonSeeds },
		{ "fuzz_skeletal_loader",	SkeletalLoaderSeeds },
		{ "fuzz_xml",			XmlSeeds },
		{ "fuzz_zip",			ZipSeeds },
	};
	bool failed = false;
	for ( const auto& target : targets ) {
		SeedFolder folder ( root, target.name );
		target.write ( folder );
		// The new result is combined with the earlier ones, so one failing target does not stop
		// the rest and still makes the exit code 1.
		failed = folder.Failed () || failed;
	}
	return failed ? 1 : 0;
}
