// TQBase64Codec: encodes 3-byte groups to 4 base64 characters and back, for
// the base64 reader and writer.
#pragma once

#include <cstdint>

class TQBase64Codec {
public:
	TQBase64Codec ();

	// Decodes 4 characters into up to 3 bytes, returning how many ('=' ends the data).
	// A character outside the alphabet decodes like 'A'.
	uint32_t	DecodeBlock		( const uint8_t* characters, uint8_t* bytes ) const;
	// Encodes count (0-3) bytes into 4 characters, padded with '='.
	void		EncodeBlock		( const uint8_t* bytes, uint32_t count, uint8_t* characters ) const;

private:
	uint8_t		mDecode [ 256 ];
};
