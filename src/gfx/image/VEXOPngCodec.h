// VEXOPngCodec: PNG files read into images and written from them.
#pragma once

#include <cstdint>

class TQStream;
class VEXOImage;

class VEXOPngCodec {
public:

	// True when the first bytes are a PNG file's signature.
	static bool		IsPng		( const uint8_t* head, uint32_t count );
	// Decodes with VEXOImage's load transforms into a cleared image. False,
	// with why in text (VEXOImage::MESSAGE_SIZE bytes), when nothing is
	// loaded: the data is corrupt, the image too large or of a kind the
	// engine does not load.
	static bool		Decode		( VEXOImage& image, TQStream& stream, uint32_t transform, char* text );
	// Formats that PNG has no form for are written converted: RGB_565 as
	// RGB, the other 16-bit formats and indexed images as RGBA. False, with
	// why in text when there is a why, when nothing was written.
	static bool		Encode		( const VEXOImage& image, TQStream& stream, char* text );
};
