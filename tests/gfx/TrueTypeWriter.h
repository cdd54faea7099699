// TrueTypeWriter: a tiny TrueType font made in memory, for the font tests,
// the fuzz seeds and the benchmark. 1000 units to the em; "A" and "V" are
// rectangles, the pair A-V kerns by -100 units, every other character is
// the empty glyph 0. At 100 pixels one pixel is ten units, so metrics come
// out whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TrueTypeWriter {
public:

	struct Glyph {
		uint16_t	mCode;
		int16_t		mXMin, mXMax, mYMax;	// the rectangle rises from the baseline
		uint16_t	mAdvance;
	};

	//----------------------------------------------------------------//
	// The font's bytes as a string, as a test writes them to a file.
	static std::string File () {
		std::vector < uint8_t > bytes = Build ();
		return std::string ( bytes.begin (), bytes.end ());
	}

	//----------------------------------------------------------------//
	static std::vector < uint8_t > Build () {

		const Glyph glyphs [] = {{ 'A', 100, 500, 700, 600 }, { 'V', 50, 450, 700, 500 }};
		const uint16_t glyphCount = 3;		// glyph 0 is the empty .notdef

		Bytes glyf, loca, hmtx;
		Put16 ( loca, 0 );
		Put16 ( loca, 0 );
		Put16 ( hmtx, 500 );
		Put16 ( hmtx, 0 );
		for ( const Glyph& glyph : glyphs ) {
			Put16 ( glyf, 1 );				// one contour
			Put16 ( glyf, ( uint16_t )glyph.mXMin );
			Put16 ( glyf, 0 );
			Put16 ( glyf, ( uint16_t )glyph.mXMax );
			Put16 ( glyf, ( uint16_t )glyph.mYMax );
			Put16 ( glyf, 3 );				// last point of the contour
			Put16 ( glyf, 0 );				// no instructions
			for ( int i = 0; i < 4; ++i ) glyf.push_back ( 0x01 );	// on-curve, 16-bit deltas
			// Clockwise from the bottom left: x deltas, then y deltas.
			const int16_t dx [] = { glyph.mXMin, 0, ( int16_t )( glyph.mXMax - glyph.mXMin ), 0 };
			const int16_t dy [] = { 0, glyph.mYMax, 0, ( int16_t )-glyph.mYMax };
			for ( int16_t d : dx ) Put16 ( glyf, ( uint16_t )d );
			for ( int16_t d : dy ) Put16 ( glyf, ( uint16_t )d );
			Put16 ( loca, ( uint16_t )( glyf.size () / 2 ));
			Put16 ( hmtx, glyph.mAdvance );
			Put16 ( hmtx, ( uint16_t )glyph.mXMin );
		}

		Bytes cmap;
		Put16 ( cmap, 0 );
		Put16 ( cmap, 1 );
		Put16 ( cmap, 3 );					// Windows, Unicode BMP
		Put16 ( cmap, 1 );
		Put32 ( cmap, 12 );
		const uint16_t segments [][ 2 ] = {{ 'A', 1 }, { 'V', 2 }, { 0xFFFF, 0 }};
		const uint16_t segCount = 3;
		Put16 ( cmap, 4 );
		Put16 ( cmap, 16 + segCount * 8 );
		Put16 ( cmap, 0 );
		Put16 ( cmap, segCount * 2 );
		Put16 ( cmap, 4 );
		Put16 ( cmap, 1 );
		Put16 ( cmap, segCount * 2 - 4 );
		for ( const auto& segment : segments ) Put16 ( cmap, segment [ 0 ]);
		Put16 ( cmap, 0 );
		for ( const auto& segment : segments ) Put16 ( cmap, segment [ 0 ]);
		for ( const auto& segment : segments ) Put16 ( cmap, ( uint16_t )( segment [ 0 ] == 0xFFFF ? 1 : segment [ 1 ] - segment [ 0 ]));
		for ( int i = 0; i < segCount; ++i ) Put16 ( cmap, 0 );

		Bytes head;
		Put32 ( head, 0x00010000 );
		Put32 ( head, 0x00010000 );
		Put32 ( head, 0 );
		Put32 ( head, 0x5F0F3CF5 );
		Put16 ( head, 0x000B );
		Put16 ( head, 1000 );				// units per em
		for ( int i = 0; i < 16; ++i ) head.push_back ( 0 );
		Put16 ( head, 0 );
		Put16 ( head, ( uint16_t )-200 );
		Put16 ( head, 600 );
		Put16 ( head, 800 );
		Put16 ( head, 0 );
		Put16 ( head, 8 );
		Put16 ( head, 2 );
		Put16 ( head, 0 );					// short offsets in loca
		Put16 ( head, 0 );

		Bytes hhea;
		Put32 ( hhea, 0x00010000 );
		Put16 ( hhea, 800 );				// ascender
		Put16 ( hhea, ( uint16_t )-200 );	// descender
		Put16 ( hhea, 0 );
		Put16 ( hhea, 600 );
		Put16 ( hhea, 0 );
		Put16 ( hhea, 0 );
		Put16 ( hhea, 600 );
		Put16 ( hhea, 1 );
		for ( int i = 0; i < 6; ++i ) Put16 ( hhea, 0 );
		Put16 ( hhea, 0 );
		Put16 ( hhea, glyphCount );

		Bytes kern;
		Put16 ( kern, 0 );
		Put16 ( kern, 1 );
		Put16 ( kern, 0 );
		Put16 ( kern, 6 + 8 + 6 );
		Put16 ( kern, 0x0001 );				// horizontal, format 0
		Put16 ( kern, 1 );
		Put16 ( kern, 6 );
		Put16 ( kern, 0 );
		Put16 ( kern, 0 );
		Put16 ( kern, 1 );
		Put16 ( kern, 2 );
		Put16 ( kern, ( uint16_t )-100 );

		Bytes maxp;
		Put32 ( maxp, 0x00010000 );
		Put16 ( maxp, glyphCount );
		Put16 ( maxp, 4 );
		Put16 ( maxp, 1 );
		Put16 ( maxp, 0 );
		Put16 ( maxp, 0 );
		Put16 ( maxp, 2 );
		for ( int i = 0; i < 8; ++i ) Put16 ( maxp, 0 );

		// Tables in tag order, each on a four-byte boundary.
		const std::pair < const char*, const Bytes* > tables [] = {
			{ "cmap", &cmap }, { "glyf", &glyf }, { "head", &head }, { "hhea", &hhea },
			{ "hmtx", &hmtx }, { "kern", &kern }, { "loca", &loca }, { "maxp", &maxp },
		};
		const uint16_t tableCount = 8;
		Bytes font;
		Put32 ( font, 0x00010000 );
		Put16 ( font, tableCount );
		Put16 ( font, 128 );
		Put16 ( font, 3 );
		Put16 ( font, tableCount * 16 - 128 );
		uint32_t offset = 12 + tableCount * 16;
		for ( const auto& table : tables ) {
			font.insert ( font.end (), table.first, table.first + 4 );
			Put32 ( font, 0 );
			Put32 ( font, offset );
			Put32 ( font, ( uint32_t )table.second->size ());
			offset += ( uint32_t )(( table.second->size () + 3 ) & ~( size_t )3 );
		}
		for ( const auto& table : tables ) {
			font.insert ( font.end (), table.second->begin (), table.second->end ());
			while ( font.size () & 3 ) font.push_back ( 0 );
		}
		return font;
	}

private:
	typedef std::vector < uint8_t > Bytes;

	static void Put16 ( Bytes& out, uint16_t value ) {
		out.push_back (( uint8_t )( value >> 8 ));
		out.push_back (( uint8_t )value );
	}

	static void Put32 ( Bytes& out, uint32_t value ) {
		Put16 ( out, ( uint16_t )( value >> 16 ));
		Put16 ( out, ( uint16_t )value );
	}
};
