// A fresh context with the simulation layer and the graphics device set up
// through the host's entry points, over a GL call recorder that answers as
// an OpenGL ES 2.0 context (or, with sVersion changed before SetUp, as a
// 1.1 one) with 8 texture units and 2048 for its other limits, whose shaders compile and
// link (unless a test says they do not) and which hands out buffer names.
// The view is 100 by 100 pixels; recorded calls start empty.
#pragma once

#include "gfx/VEXOGfxLayersFixture.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "support/TQGLFakeCompiler.h"
#include "support/TQGLRecorder.h"

#include <memory>

class VEXOGfxFixture : public VEXOGfxLayersFixture {
protected:

	static const int VIEW_SIZE = 100;
	static const int TEXTURE_UNITS = 8;

	void SetUp () override {
		VEXOGfxLayersFixture::SetUp ();

		this->mRecorder = std::make_unique < TQGLRecorder >();
		this->mRecorder->mFunctions.GetString = &GetString;
		this->mRecorder->mFunctions.GetIntegerv = &GetIntegerv;
		this->mRecorder->mFunctions.GenBuffers = &GenBuffers;
		TQGLFakeCompiler::Install ( this->mRecorder->mFunctions );
		this->mRecorder->Install ();

		this->StartLayers ();
		VXHGfxSetViewSize ( VIEW_SIZE, VIEW_SIZE );
		VXHGfxDetectContext ();
		this->mDevice = GetGlobal < VEXOGfxDevice >();
		this->mRecorder->mCalls.clear ();

		ASSERT_TRUE ( this->DefineExpectEq ());
	}

	void TearDown () override {
		VEXOGfxLayersFixture::TearDown ();
		this->mRecorder.reset ();
		sVersion = "OpenGL ES 2.0 Mesa";
	}

	// The arguments of the index-th recorded call of that name.
	std::vector < double > ArgsOf ( const char* name, size_t index = 0 ) const {
		for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
			if (( call.mName == name ) && ( index-- == 0 )) return call.mArgs;
		}
		return {};
	}

	// The batch vertices the last draw call read, by their place in the
	// batch, in the order drawn. A quad batch draws corners 0 3 2 and 0 2 1
	// of each quad through the device's shared indices.
	std::vector < uint32_t > DrawnVertices () const {
		std::vector < uint32_t > drawn;
		for ( auto call = this->mRecorder->mCalls.rbegin (); call != this->mRecorder->mCalls.rend (); ++call ) {
			if ( call->mName == "DrawArrays" ) {
				for ( uint32_t i = 0; i < ( uint32_t )call->mArgs [ 2 ]; ++i ) drawn.push_back ( i );
				break;
			}
			if ( call->mName == "DrawElements" ) {
				static const uint32_t CORNERS [ 6 ] = { 0, 3, 2, 0, 2, 1 };
				for ( uint32_t i = 0; i < ( uint32_t )call->mArgs [ 1 ]; ++i ) drawn.push_back ((( i / 6 ) * 4 ) + CORNERS [ i % 6 ]);
				break;
			}
		}
		return drawn;
	}

	// Binds the deck shader and the position-UV-colour layout and writes one
	// triangle of it.
	void WriteTriangle () {
		this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
		this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		this->mDevice->BeginPrim ( TQGL_TRIANGLES );
		for ( int i = 0; i < 3; ++i ) {
			this->mDevice->WriteVtx ( 0.0f, 0.0f );
			this->mDevice->WriteUV ( 0.0f, 0.0f );
			this->mDevice->WriteFinalColor4b ();
		}
		this->mDevice->EndPrim ();
	}

	static const GLubyte* GL_APIENTRY GetString ( GLenum name ) {
		return ( const GLubyte* )( name == GL_VERSION ? sVersion : "" );
	}

	static void GL_APIENTRY GetIntegerv ( GLenum name, GLint* data ) {
		*data = ( name == GL_MAX_TEXTURE_IMAGE_UNITS ) ? TEXTURE_UNITS : 2048;
		if ( name == GL_MAX_VIEWPORT_DIMS ) {
			data [ 1 ] = 2048;
		}
	}

	static void GL_APIENTRY GenBuffers ( GLsizei count, GLuint* buffers ) {
		for ( GLsizei i = 0; i < count; ++i ) buffers [ i ] = 3;
	}

	static inline const char* sVersion = "OpenGL ES 2.0 Mesa";

	std::unique_ptr < TQGLRecorder >	mRecorder;
};
