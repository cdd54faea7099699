// STLString: formatting, hex and base64 helpers.
#include "foundation/STLString.h"

#include "foundation/TQBase64Reader.h"
#include "foundation/TQBase64Writer.h"
#include "foundation/TQByteStream.h"
#include "foundation/TQMemStream.h"

#include <cstdio>
#include <memory>

// Turns numbers and raw bytes into text and back. Formatted output, this constructor's included,
// goes through write and write_var, which append, whereas the hex and base64 encoders replace the
// whole content. Base64 runs through in-memory streams, and decoding leaves the string itself
// unchanged. Radix 8 and 16 show the unsigned bit pattern, so -1 in radix 16 gives "FFFFFFFF".
STLString::STLString ( int value, int radix ) {
	if ( radix == 8 ) {
		this->write ( "%o", ( unsigned int )value );
	}
	else if ( radix == 16 ) {
		this->write ( "%08X", ( unsigned int )value );
	}
	else {
		this->write ( "%i", value );
	}
}

uint32_t STLString::base_64_decode ( void* buffer, uint32_t size ) const {
	TQByteStream text;
	text.SetBuffer ( this->data (), ( uint32_t )this->size ());
	TQBase64Reader reader;
	reader.Open ( text );
	return reader.ReadBytes ( buffer, size );
}

void STLString::base_64_encode ( const void* bytes, uint32_t size ) {
	TQMemStream text;
	TQBase64Writer writer;
	writer.Open ( text );
	writer.WriteBytes ( bytes, size );
	// Base64 turns three bytes into four characters, so a last group of one or two can only be
	// completed once the input has ended.
	writer.Close ();
	*this = text.ToString ();
}

STLString STLString::clip ( size_t start, size_t end ) const {
	size_t length = this->size ();
	// With "hello", clip ( 3, 99 ) gives "lo"; clip ( 7, 9 ) has its end cut to 5 and comes out
	// empty.
	if ( end > length ) end = length;
	if ( start >= end ) return STLString ();
	return STLString ( this->data () + start, end - start );
}

void STLString::hex_encode ( const void* bytes, uint32_t size ) {
	static const char digits [] = "0123456789abcdef";
	const uint8_t* in = static_cast < const uint8_t* >( bytes );
	// The old content goes before the input is read, so bytes must not point into this string.
	this->assign ( size * 2, '\0' );
	for ( uint32_t i = 0; i < size; ++i ) {
		( *this )[ i * 2 ] = digits [ in [ i ] >> 4 ];
		( *this )[ i * 2 + 1 ] = digits [ in [ i ] & 0x0F ];
	}
}

uint8_t STLString::hex_to_byte ( uint32_t character ) {
	if ( character >= '0' && character <= '9' ) return ( uint8_t )( character - '0' );
	if ( character >= 'a' && character <= 'f' ) return ( uint8_t )( character - 'a' + 10 );
	if ( character >= 'A' && character <= 'F' ) return ( uint8_t )( character - 'A' + 10 );
	return 255;
}

void STLString::write ( const char* format, ... ) {
	va_list args;
	va_start ( args, format );
	this->write_var ( format, args );
	va_end ( args );
}

void STLString::write_var ( const char* format, va_list args ) {
	char buffer [ 1024 ];
	va_list retry;
	// The first vsnprintf uses up args, so a second pass needs its own copy.
	va_copy ( retry, args );
	int length = vsnprintf ( buffer, sizeof ( buffer ), format, args );
	if ( length < 0 ) {
		va_end ( retry );
		return;
	}
	// The length leaves out the terminator: 1023 characters still fit, 1024 take the heap path
	// with 1025 bytes.
	if (( size_t )length < sizeof ( buffer )) {
		this->append ( buffer, ( size_t )length );
	}
	else {
		// The formatter told us the exact length, so one retry always fits.
		size_t size = ( size_t )length + 1;
		std::unique_ptr < char[] > heap ( new char [ size ]);
		int written = vsnprintf ( heap.get (), size, format, retry );
		if ( written >= 0 ) {
			this->append ( heap.get (), ( size_t )written < size ? ( size_t )written : size - 1 );
		}
	}
	va_end ( retry );
}
