// VEXOHostView: the surface's set-up in the engine's order, its input and
// the PNG screenshot.
#include "host/VEXOHostView.h"

#include "core/VEXOGlobals.h"
#include "foundation/TQStream.h"
#include "gfx/VEXOFrameBuffer.h"
#include "gfx/VEXOGfxDevice.h"
#include "gfx/VXHGfx.h"
#include "sim/VEXOInputMgr.h"
#include "sim/VEXOSensor.h"
#include "sim/VXHSim.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

//----------------------------------------------------------------//
// libpng reports errors by longjmp; the file is closed either way.
bool WritePNG ( const char* path, int width, int height, std::vector < uint8_t >& pixels ) {

	FILE* file = fopen ( path, "wb" );
	if ( !file ) return false;

	// With no handlers passed, libpng prints an error itself and jumps to the setjmp below. A null
	// result, as when the library does not match the headers, leaves info null too.
	png_structp png = png_create_write_struct ( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
	png_infop info = png ? png_create_info_struct ( png ) : nullptr;
	bool ok = false;

	// The info test comes first because png may be null. setjmp answers 0 on the way in; a later
	// libpng error, such as a failed write or a zero width or height, comes back here non-zero and
	// skips to the clean-up with ok still false.
	if ( info && !setjmp ( png_jmpbuf ( png ))) {
		png_init_io ( png, file );
		png_set_IHDR ( png, info, ( png_uint_32 )width, ( png_uint_32 )height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );
		png_write_info ( png, info );
		for ( int row = 0; row < height; ++row ) {
			// Four bytes a pixel: at width 320, row 2 starts at byte 2 * 320 * 4 = 2560. The casts
			// keep the product out of int range limits.
			png_write_row ( png, &pixels [( size_t )row * ( size_t )width * 4 ]);
		}
		png_write_end ( png, nullptr );
		ok = true;
	}
	png_destroy_write_struct ( &png, &info );
	// fclose stands first so that it runs even when ok is false; it also flushes, so a disk that
	// fills up only then still counts as failure.
	return ( fclose ( file ) == 0 ) && ok;
}

} // namespace

//----------------------------------------------------------------//
// As on a phone: the view's pixel size first, then the context, the
// device's frame buffer and the detection of what the context can do.
bool VEXOHostView::Open ( int width, int height, bool headless ) {

	VEXOPlatformSurface::Config config;
	config.mWidth = width;
	config.mHeight = height;
	config.mHeadless = headless;

	if ( !this->mSurface->Open ( config )) {
		fprintf ( stderr, "vexo: cannot draw: %s\n", this->mSurface->GetError ().c_str ());
		return false;
	}

	// The size is the surface's own, not the one asked for, so it can only be read once Open has
	// succeeded.
	VXHGfxSetViewSize ( this->mSurface->GetBufferWidth (), this->mSurface->GetBufferHeight ());
	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device ) {
		device->GetDefaultFrameBuffer ()->SetGLFrameBufferID ( this->mSurface->GetFrameBuffer ());
	}
	VXHGfxDetectContext ();
	return true;
}

//----------------------------------------------------------------//
void VEXOHostView::Present () {
	this->mSurface->Present ();
}

//----------------------------------------------------------------//
bool VEXOHostView::PumpEvents () {

	VEXOSurfaceEvent event;
	// Empties the queue on each call, handling events in the order they came.
	while ( this->mSurface->PollEvent ( event )) {
		switch ( event.mType ) {
			case VEXOSurfaceEvent::TOUCH:
				VXHInputEnqueueTouch ( 0, 0, event.mTouchID, event.mDown, event.mX, event.mY );
				break;
			case VEXOSurfaceEvent::TOUCH_CANCEL:
				VXHInputEnqueueTouchCancel ( 0, 0 );
				break;
			case VEXOSurfaceEvent::KEY: {
				VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
				TQStream* queue = inputMgr ? inputMgr->BeginEvent ( 0, KEYBOARD_SENSOR, VEXOSensor::KEYBOARD ) : nullptr;
				if ( queue ) {
					// The reader must take the same widths in the same order: four bytes of key,
					// then one of state.
					queue->Write < uint32_t >( event.mKey );
					queue->Write < uint8_t >( event.mDown ? 1 : 0 );
				}
				break;
			}
			case VEXOSurfaceEvent::QUIT:
				// Leaves at once; events queued behind this one are not polled.
				return false;
			default:
				break;
		}
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOHostView::WriteScreenshot ( const char* path ) {

	std::vector < uint8_t > pixels;
	int width = this->mSurface->GetBufferWidth ();
	int height = this->mSurface->GetBufferHeight ();
	// WritePNG indexes the pixels unchecked, so the size must match exactly: 320 by 480 needs
	// 614400 bytes.
	if ( !this->mSurface->ReadPixels ( pixels ) || ( pixels.size () != ( size_t )width * ( size_t )height * 4 )) {
		fprintf ( stderr, "vexo: cannot read the last frame back\n" );
		return false;
	}
	if ( !WritePNG ( path, width, height, pixels )) {
		fprintf ( stderr, "vexo: cannot write the screenshot '%s'\n", path );
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
VEXOHostView::VEXOHostView ( VEXOPlatformSurface* surface ) :
	mSurface ( surface ) {
}
