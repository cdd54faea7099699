// VEXOJpegCodec: JPEG files read into images. The engine writes no JPEG
// files, so there is a decoder only.
#pragma once

#include <cstdint>

class TQStream;
class VEXOImage;

class VEXOJpegCodec {
public:

	// True when the first bytes begin a JPEG file.
	static bool		IsJpeg		( const uint8_t* head, uint32_t count );
	// Decodes with VEXOImage's load transforms into a cleared image; returns
	// as VEXOPngCodec::Decode does.
	static bool		Decode		( VEXOImage& image, TQStream& stream, uint32_t transform, char* text );
};
