// Fuzzes PVR texture data from memory: the header's plan of levels and a
// texture loading the file from a stream, with no GL context. A plan either
// fails with a reason or lists levels that lie one after the other inside
// the data, each half the one before it; every byte of every level is read,
// so that a level past the end of the data is caught.
//
// Input: the file.
#include "FuzzCheck.h"

#include "core/VXHCore.h"
#include "foundation/TQByteStream.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/image/VEXOPvrFile.h"

#include <cstdint>
#include <cstring>

namespace {

// What a device reports, and no cap at all.
const uint32_t DEVICE_MAX_DIMENSION = 4096;

//----------------------------------------------------------------//
void CheckPlan ( const uint8_t* data, size_t size, uint32_t maxDimension ) {

	VEXOPvrFile file;
	if ( !file.Parse ( data, size, maxDimension )) {
		FUZZ_CHECK ( *file.GetError () != 0 );
		FUZZ_CHECK ( file.GetLevelCount () == 0 );
		return;
	}
	FUZZ_CHECK ( *file.GetError () == 0 );
	FUZZ_CHECK (( file.GetWidth () >= 1 ) && ( file.GetWidth () <= maxDimension ));
	FUZZ_CHECK (( file.GetHeight () >= 1 ) && ( file.GetHeight () <= maxDimension ));
	FUZZ_CHECK (( file.GetLevelCount () >= 1 ) && ( file.GetLevelCount () <= VEXOPvrFile::MAX_LEVELS ));

	uint64_t offset = VEXOPvrFile::HEADER_SIZE;
	uint64_t total = 0;
	uint32_t checksum = 0;
	for ( uint32_t i = 0; i < file.GetLevelCount (); ++i ) {
		const VEXOPvrFile::Level& level = file.GetLevel ( i );
		FUZZ_CHECK ( level.mOffset == offset );
		FUZZ_CHECK ( offset + level.mSize <= size );
		FUZZ_CHECK (( level.mWidth >= 1 ) && ( level.mHeight >= 1 ));
		if ( i > 0 ) {
			const VEXOPvrFile::Level& previous = file.GetLevel ( i - 1 );
			FUZZ_CHECK ( level.mWidth == ( previous.mWidth > 1 ? previous.mWidth / 2 : 1 ));
			FUZZ_CHECK ( level.mHeight == ( previous.mHeight > 1 ? previous.mHeight / 2 : 1 ));
		}
		for ( uint32_t j = 0; j < level.mSize; ++j ) {
			checksum += data [ level.mOffset + j ];
		}
		offset += level.mSize;
		total += level.mSize;
	}
	FUZZ_CHECK ( total == file.GetTotalSize ());
	volatile uint32_t sink = checksum;
	( void )sink;
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	static int context = VXHContextCreate ();
	( void )context;

	if ( size > ( 1 << 24 )) return 0;

	CheckPlan ( data, size, DEVICE_MAX_DIMENSION );
	CheckPlan ( data, size, UINT32_MAX );

	// A texture from a stream keeps a PVR file only when all of it arrived,
	// and takes the header's size.
	TQByteStream stream;
	stream.SetBuffer ( data, ( uint32_t )size );
	VEXOTexture texture;
	texture.Init ( stream );
	if ( VEXOPvrFile::IsPVR ( data, size ) && texture.GetWidth ()) {
		FUZZ_CHECK ( texture.GetWidth () == VEXOPvrFile::ReadField ( data, VEXOPvrFile::WIDTH_OFFSET ));
		FUZZ_CHECK ( texture.GetHeight () == VEXOPvrFile::ReadField ( data, VEXOPvrFile::HEIGHT_OFFSET ));
		FUZZ_CHECK (( uint64_t )VEXOPvrFile::ReadField ( data, VEXOPvrFile::DATA_LENGTH_OFFSET ) + VEXOPvrFile::HEADER_SIZE <= size );
	}
	return 0;
}
