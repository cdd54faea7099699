// SoundFileWriter: sound files written in code for tests and benchmarks:
// 16-bit PCM WAV, and Ogg Vorbis through the encoder library.
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace AudioTest {

const uint32_t RATE = 44100;

//----------------------------------------------------------------//
inline void PutU32 ( std::string& out, uint32_t value ) {
	for ( int i = 0; i < 4; ++i ) out.push_back (( char )(( value >> ( 8 * i )) & 0xff ));
}

inline void PutU16 ( std::string& out, uint32_t value ) {
	out.push_back (( char )( value & 0xff ));
	out.push_back (( char )(( value >> 8 ) & 0xff ));
}

// A 16-bit PCM WAV of interleaved samples.
inline std::string Wav ( uint32_t channels, uint32_t rate, const std::vector < int16_t >& samples ) {
	std::string out = "RIFF";
	uint32_t dataBytes = ( uint32_t )samples.size () * 2;
	PutU32 ( out, 36 + dataBytes );
	out += "WAVEfmt ";
	PutU32 ( out, 16 );
	PutU16 ( out, 1 );
	PutU16 ( out, channels );
	PutU32 ( out, rate );
	PutU32 ( out, rate * channels * 2 );
	PutU16 ( out, channels * 2 );
	PutU16 ( out, 16 );
	out += "data";
	PutU32 ( out, dataBytes );
	for ( int16_t sample : samples ) PutU16 ( out, ( uint16_t )sample );
	return out;
}

// An Ogg Vorbis stream of frames frames; sample ( frame, channel ) gives each value.
// Streams of other serial numbers written one after the other make a chained file.
inline std::string Ogg ( uint32_t channels, uint32_t rate, uint32_t frames, const std::function < float ( uint32_t, uint32_t )>& sample, int serial = 1 ) {

	vorbis_info info;
	vorbis_info_init ( &info );
	vorbis_encode_init_vbr ( &info, ( long )channels, ( long )rate, 0.6f );
	vorbis_comment comment;
	vorbis_comment_init ( &comment );
	vorbis_dsp_state dsp;
	vorbis_analysis_init ( &dsp, &info );
	vorbis_block block;
	vorbis_block_init ( &dsp, &block );
	ogg_stream_state stream;
	ogg_stream_init ( &stream, serial );

	std::string out;
	ogg_page page;
	auto writePage = [ & ]() {
		out.append (( const char* )page.header, ( size_t )page.header_len );
		out.append (( const char* )page.body, ( size_t )page.body_len );
	};

	ogg_packet header, headerComment, headerCode;
	vorbis_analysis_headerout ( &dsp, &comment, &header, &headerComment, &headerCode );
	ogg_stream_packetin ( &stream, &header );
	ogg_stream_packetin ( &stream, &headerComment );
	ogg_stream_packetin ( &stream, &headerCode );
	while ( ogg_stream_flush ( &stream, &page )) writePage ();

	uint32_t done = 0;
	while ( true ) {
		uint32_t count = std::min < uint32_t >( 1024, frames - done );
		if ( count > 0 ) {
			float** buffers = vorbis_analysis_buffer ( &dsp, ( int )count );
			for ( uint32_t k = 0; k < count; ++k ) {
				for ( uint32_t c = 0; c < channels; ++c ) buffers [ c ][ k ] = sample ( done + k, c );
			}
		}
		vorbis_analysis_wrote ( &dsp, ( int )count );
		done += count;

		ogg_packet packet;
		while ( vorbis_analysis_blockout ( &dsp, &block ) == 1 ) {
			vorbis_analysis ( &block, nullptr );
			vorbis_bitrate_addblock ( &block );
			while ( vorbis_bitrate_flushpacket ( &dsp, &packet )) {
				ogg_stream_packetin ( &stream, &packet );
				while ( ogg_stream_pageout ( &stream, &page )) writePage ();
			}
		}
		if ( count == 0 ) break;
	}
	while ( ogg_stream_flush ( &stream, &page )) writePage ();

	ogg_stream_clear ( &stream );
	vorbis_block_clear ( &block );
	vorbis_dsp_clear ( &dsp );
	vorbis_comment_clear ( &comment );
	vorbis_info_clear ( &info );
	return out;
}

// A tone that tells the channels apart: the right channel is the left one inverted.
inline float Tone ( uint32_t frame, uint32_t channel ) {
	float value = 0.5f * sinf (( float )frame * 2.0f * 3.14159265f * 440.0f / ( float )RATE );
	return channel == 0 ? value : -value;
}

// The pages of an Ogg stream, each whole, in file order.
inline std::vector < std::string > OggPages ( const std::string& ogg ) {

	ogg_sync_state sync;
	ogg_sync_init ( &sync );
	char* buffer = ogg_sync_buffer ( &sync, ( long )ogg.size ());
	std::copy ( ogg.begin (), ogg.end (), buffer );
	ogg_sync_wrote ( &sync, ( long )ogg.size ());
	std::vector < std::string > pages;
	ogg_page page;
	while ( ogg_sync_pageout ( &sync, &page ) == 1 ) {
		pages.emplace_back ( std::string (( const char* )page.header, ( size_t )page.header_len ) + std::string (( const char* )page.body, ( size_t )page.body_len ));
	}
	ogg_sync_clear ( &sync );
	return pages;
}

// One page given another serial number, its checksum made right again.
inline std::string ReserialPage ( const std::string& whole, uint32_t serial ) {

	std::string bytes = whole;
	for ( int i = 0; i < 4; ++i ) bytes [ 14 + i ] = ( char )(( serial >> ( 8 * i )) & 0xff );
	ogg_page page;
	page.header = ( unsigned char* )&bytes [ 0 ];
	page.header_len = 27 + ( unsigned char )bytes [ 26 ];
	page.body = page.header + page.header_len;
	page.body_len = ( long )bytes.size () - page.header_len;
	ogg_page_checksum_set ( &page );
	return bytes;
}

// The stream with the body of its page at index scrambled and the page's
// checksum made right again, so that only what the page holds is wrong
// (page 1 of a stream holds its comment and setup headers).
inline std::string DamagePage ( const std::string& ogg, size_t index ) {

	ogg_sync_state sync;
	ogg_sync_init ( &sync );
	char* buffer = ogg_sync_buffer ( &sync, ( long )ogg.size ());
	std::copy ( ogg.begin (), ogg.end (), buffer );
	ogg_sync_wrote ( &sync, ( long )ogg.size ());
	std::string out;
	ogg_page page;
	for ( size_t at = 0; ogg_sync_pageout ( &sync, &page ) == 1; ++at ) {
		if ( at == index ) {
			for ( long k = 7; k < page.body_len; k += 3 ) page.body [ k ] ^= 0x5a;
			ogg_page_checksum_set ( &page );
		}
		out.append (( const char* )page.header, ( size_t )page.header_len );
		out.append (( const char* )page.body, ( size_t )page.body_len );
	}
	ogg_sync_clear ( &sync );
	return out;
}

} // namespace AudioTest
