// STLString: the engine's byte string, a std::string with the formatting,
// hex and base64 helpers the rest of the engine shares.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

class STLString : public std::string {
public:
	STLString () = default;
	STLString ( const char* text ) : std::string ( text ? text : "" ) {}
	STLString ( const char* text, size_t size ) : std::string ( text, size ) {}
	STLString ( const std::string& text ) : std::string ( text ) {}
	STLString ( std::string&& text ) : std::string ( std::move ( text )) {}

	// Radix 8 as octal, 16 as eight upper-case hex digits, anything else as a signed decimal.
	STLString ( int value, int radix );

	// Decodes this base64 text into the buffer, at most size bytes; returns the bytes decoded.
	uint32_t		base_64_decode		( void* buffer, uint32_t size ) const;
	void			base_64_encode		( const void* bytes, uint32_t size );
	// The bytes from start up to, not including, end; out-of-range bounds are clamped.
	STLString		clip				( size_t start, size_t end ) const;
	void			hex_encode			( const void* bytes, uint32_t size );
	// '0'-'9', 'a'-'f' and 'A'-'F' give their value, anything else 255.
	static uint8_t	hex_to_byte			( uint32_t character );
	// Appends printf-formatted text of any length.
	void			write				( const char* format, ... ) __attribute__ (( format ( printf, 2, 3 )));
	void			write_var			( const char* format, va_list args );
};
