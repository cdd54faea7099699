/*
 * Tests the tqgl wrappers in two ways. Most tests create a TQGLRecorder, call wrappers and compare
 * the GL call names and arguments it kept in mCalls with the expected GL values. Tests that need
 * an answer from GL first replace entries in the recorder's mFunctions and then call Install.
 * Those entries are plain function pointers and cannot capture, so input and observations pass
 * through static variables such as sVersion and sQueried. The last test runs the same wrappers
 * against a headless GL context and reads a rendered pixel back.
 */
#include "foundation/TQGL.h"
#include "foundation/TQGLFunctions.h"
#include "support/TQGLRecorder.h"
#include "support/TQGLTestContext.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Answers of the overridden GetString and GetIntegerv entries.
const char* sVersion = nullptr;
// Names passed to GetLimit. It is cleared before each version case, so its size is the number of
// limits that one tqglInitialize asked for.
std::vector < GLenum > sQueried;

// Answers null for a name other than GL_VERSION, and also for GL_VERSION itself while sVersion is
// null.
const GLubyte* GL_APIENTRY GetVersionString ( GLenum name ) {
	return ( name == GL_VERSION ) ? reinterpret_cast < const GLubyte* >( sVersion ) : nullptr;
}

// The viewport query writes two values, as GL does, so the caller must pass room for both. The two
// differ so that the test can tell which one was kept. The 16 answers whatever else is asked,
// including the texture unit limit.
void GL_APIENTRY GetLimit ( GLenum name, GLint* value ) {
	sQueried.push_back ( name );
	if ( name == GL_MAX_VIEWPORT_DIMS ) {
		value [ 0 ] = 8192;
		value [ 1 ] = 2048;
		return;
	}
	*value = ( name == GL_MAX_TEXTURE_SIZE ) ? 4096 : 16;
}

} // namespace

// Each row makes one wrapper call and states the GL calls expected from it. Code 200 stands for no
// GL value and must arrive as 0.
TEST ( TQGL, WrappersTranslateCodes ) {
	// A static array is not captured by the [=] lambda below, so the address used inside the call
	// equals pixelsAddress. A captured copy would have an address of its own.
	static const uint8_t pixels [ 4 ] = {};
	// Recorded arguments are compared as doubles, so the expected address goes through the same
	// conversion.
	const double pixelsAddress = ( double )reinterpret_cast < uintptr_t >( pixels );

	// The names are those of all calls made, separated by spaces, so an extra GL call fails the
	// row. The texture uploads, for example, expect a PixelStorei first.
	struct Case {
		std::function < void () >	call;
		const char*					names;
		std::vector < double >		args;	// of the last call
	};
	// An empty argument list means that only the name is checked. GetProgramiv uses it because its
	// last argument is the address of a local variable, which the table cannot know.
	const Case cases [] = {
		{ [] { tqglEnable ( TQGL_BLEND ); }, "Enable", { GL_BLEND }},
		{ [] { tqglDisable ( TQGL_SCISSOR_TEST ); }, "Disable", { GL_SCISSOR_TEST }},
		{ [] { tqglEnable ( 200 ); }, "Enable", { 0 }},
		{ [] { tqglBlendFunc ( TQGL_SRC_ALPHA, TQGL_ONE_MINUS_SRC_ALPHA ); }, "BlendFunc", { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA }},
		{ [] { tqglActiveTexture ( 2 ); }, "ActiveTexture", { GL_TEXTURE0 + 2 }},
		{ [] { tqglClear ( TQGL_CLEAR_COLOR_BUFFER_BIT | TQGL_CLEAR_STENCIL_BUFFER_BIT ); }, "Clear", { GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT }},
		{ [] { tqglCullFace ( TQGL_FRONT_AND_BACK ); }, "CullFace", { GL_FRONT_AND_BACK }},
		{ [] { tqglDepthFunc ( TQGL_LEQUAL ); }, "DepthFunc", { GL_LEQUAL }},
		{ [] { tqglDepthMask ( true ); }, "DepthMask", { GL_TRUE }},
		{ [] { tqglDrawArrays ( TQGL_TRIANGLES, 3, 6 ); }, "DrawArrays", { GL_TRIANGLES, 3, 6 }},
		{ [] { tqglDrawArrays ( TQGL_POINTS, 0, 1 ); }, "DrawArrays", { GL_POINTS, 0, 1 }},
		{ [] { tqglDrawElements ( TQGL_LINE_LOOP, 4, TQGL_TYPE_UNSIGNED_SHORT, nullptr ); }, "DrawElements", { GL_LINE_LOOP, 4, GL_UNSIGNED_SHORT, 0 }},
		{ [] { tqglTexImage2D ( 1, TQGL_RGB, 4, 2, TQGL_RGB, TQGL_PIXEL_TYPE_UNSIGNED_SHORT_5_6_5, nullptr ); }, "PixelStorei TexImage2D",
			{ GL_TEXTURE_2D, 1, GL_RGB, 4, 2, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0 }},
		{ [] { tqglTexSubImage2D ( 0, 1, 2, 3, 4, TQGL_BGRA, TQGL_PIXEL_TYPE_UNSIGNED_BYTE, nullptr ); }, "PixelStorei TexSubImage2D",
			{ GL_TEXTURE_2D, 0, 1, 2, 3, 4, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0 }},
		{ [] { tqglCompressedTexImage2D ( 0, TQGL_COMPRESSED_RGBA_PVRTC_4BPPV1, 8, 8, 32, nullptr ); }, "CompressedTexImage2D",
			{ GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 8, 8, 0, 32, 0 }},
		{ [] { tqglTexParameteri ( TQGL_TEXTURE_WRAP_S, TQGL_REPEAT ); }, "TexParameteri", { GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT }},
		{ [] { tqglTexParameteri ( TQGL_TEXTURE_MIN_FILTER, TQGL_LINEAR_MIPMAP_NEAREST ); }, "TexParameteri", { GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST }},
		{ [] { tqglBindTexture ( 5 ); }, "BindTexture", { GL_TEXTURE_2D, 5 }},
		{ [] { tqglBindFramebuffer ( TQGL_FRAMEBUFFER, 3 ); }, "BindFramebuffer", { GL_FRAMEBUFFER, 3 }},
		{ [] { tqglBindRenderbuffer ( 4 ); }, "BindRenderbuffer", { GL_RENDERBUFFER, 4 }},
		{ [] { tqglFramebufferTexture2D ( TQGL_FRAMEBUFFER, TQGL_COLOR_ATTACHMENT0, 9, 0 ); }, "FramebufferTexture2D", { GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 9, 0 }},
		{ [] { tqglFramebufferRenderbuffer ( TQGL_FRAMEBUFFER, TQGL_DEPTH_ATTACHMENT, 2 ); }, "FramebufferRenderbuffer", { GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 2 }},
		{ [] { tqglRenderbufferStorage ( TQGL_RGBA8, 8, 16 ); }, "RenderbufferStorage", { GL_RENDERBUFFER, GL_RGBA8_OES, 8, 16 }},
		{ [] { tqglRenderbufferStorage ( TQGL_STENCIL_INDEX8, 8, 16 ); }, "RenderbufferStorage", { GL_RENDERBUFFER, GL_STENCIL_INDEX8, 8, 16 }},
		{ [] { tqglBindBuffer ( TQGL_ELEMENT_ARRAY_BUFFER, 6 ); }, "BindBuffer", { GL_ELEMENT_ARRAY_BUFFER, 6 }},
		{ [] { tqglBufferData ( TQGL_ELEMENT_ARRAY_BUFFER, 64, nullptr, TQGL_STREAM_DRAW ); }, "BufferData", { GL_ELEMENT_ARRAY_BUFFER, 64, 0, GL_STREAM_DRAW }},
		{ [] { tqglCreateShader ( TQGL_FRAGMENT_SHADER ); }, "CreateShader", { GL_FRAGMENT_SHADER }},
		{ [] { int value; tqglGetProgramiv ( 1, TQGL_PROGRAM_DELETE_STATUS, &value ); }, "GetProgramiv", {}},
		{ [] { tqglVertexAttribPointer ( 1, 4, TQGL_TYPE_UNSIGNED_BYTE, true, 20, nullptr ); }, "VertexAttribPointer", { 1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, 0 }},
		{ [] { tqglUniformMatrix4fv ( 3, 1, false, nullptr ); }, "UniformMatrix4fv", { 3, 1, GL_FALSE, 0 }},
		{ [=] { tqglReadPixels ( 1, 2, 3, 4, ( void* )pixels ); }, "ReadPixels", { 1, 2, 3, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixelsAddress }},
		{ [] { tqglScissor ( -1, 2, 30, 40 ); }, "Scissor", { -1, 2, 30, 40 }},
	};

	for ( const Case& c : cases ) {
		// A new recorder for each row, so that Names holds the calls of this row alone.
		TQGLRecorder recorder;
		c.call ();
		// Must be an ASSERT: a row without recorded calls stops here, before back () is used on an
		// empty list.
		ASSERT_EQ ( recorder.Names (), c.names );
		if ( !c.args.empty ()) {
			EXPECT_EQ ( recorder.mCalls.back ().mArgs, c.args ) << c.names;
		}
	}
}

TEST ( TQGL, CodesWithoutAValueTranslateToZero ) {
	TQGLRecorder recorder;
	// The last two codes test the upper range, the total itself and the largest 32-bit value; the
	// others are codes without a GL value.
	const uint32_t codes [] = { 12, 13, 17, 41, 45, 49, 50, 53, 139 + 3, 160, TQGL_TOTAL_CODES, 0xFFFFFFFF };
	for ( uint32_t code : codes ) {
		tqglEnable ( code );
	}
	for ( const TQGLRecorder::Call& call : recorder.mCalls ) {
		EXPECT_EQ ( call.mArgs [ 0 ], 0 );
	}

	// Program and shader parameters share their GL values.
	int value;
	tqglGetProgramiv ( 1, TQGL_PROGRAM_INFO_LOG_LENGTH, &value );
	tqglGetShaderiv ( 1, TQGL_SHADER_INFO_LOG_LENGTH, &value );
	// Argument 0 is the program or shader name and argument 1 the parameter. Counting from the end
	// skips the Enable calls recorded above.
	EXPECT_EQ ( recorder.mCalls [ recorder.mCalls.size () - 2 ].mArgs [ 1 ], GL_INFO_LOG_LENGTH );
	EXPECT_EQ ( recorder.mCalls.back ().mArgs [ 1 ], GL_INFO_LOG_LENGTH );
}

TEST ( TQGL, CreateAndDeleteOneName ) {
	TQGLRecorder recorder;
	// An overridden entry takes the place of the recording stub, so what it is given has to be
	// checked inside the entry itself.
	recorder.mFunctions.GenTextures = [] ( GLsizei count, GLuint* names ) {
		for ( GLsizei i = 0; i < count; ++i ) names [ i ] = 7;
	};
	recorder.mFunctions.DeleteTextures = [] ( GLsizei count, const GLuint* names ) {
		EXPECT_EQ ( count, 1 );
		EXPECT_EQ ( names [ 0 ], 7u );
	};
	recorder.Install ();
	EXPECT_EQ ( tqglCreateTexture (), 7u );
	tqglDeleteTexture ( 7 );

	// Without an answer from GL the name stays 0.
	EXPECT_EQ ( tqglCreateFramebuffer (), 0u );
}

TEST ( TQGL, InitializeParsesTheVersion ) {
	// The texture units are 16, GetLimit's fallback answer, when the version is programmable, and
	// 0 when that limit is not asked for.
	struct Case { const char* version; uint32_t programmable; uint32_t textureUnits; };
	// Major version 2 or higher counts as programmable. The number must be found after "OpenGL
	// ES", after "OpenGL ES-CM", in lower case and without a prefix; a text without a number, or
	// no text at all, counts as not programmable.
	const Case cases [] = {
		{ "OpenGL ES 2.0 IMGSGX543", 1, 16 },
		{ "OpenGL ES-CM 1.1 IMGSGX543", 0, 0 },
		{ "OpenGL ES 3.2 Mesa 22.3.6", 1, 16 },
		{ "opengl es 3.0", 1, 16 },
		{ "2.1 Mesa 22.3.6", 1, 16 },
		{ "OpenGL ES", 0, 0 },
		{ "", 0, 0 },
		{ nullptr, 0, 0 },
	};
	for ( const Case& c : cases ) {
		TQGLRecorder recorder;
		recorder.mFunctions.GetString = GetVersionString;
		recorder.mFunctions.GetIntegerv = GetLimit;
		recorder.Install ();
		// Must be set before tqglInitialize, which reads it through GetVersionString.
		sVersion = c.version;
		sQueried.clear ();

		tqglInitialize ();
		const char* version = c.version ? c.version : "(null)";
		EXPECT_EQ ( tqglGetCap ( TQGL_CAPS_FRAMEBUFFERS ), 1u ) << version;
		EXPECT_EQ ( tqglGetCap ( TQGL_CAPS_PROGRAMMABLE ), c.programmable ) << version;
		EXPECT_EQ ( tqglGetCap ( TQGL_CAPS_MAX_TEXTURE_UNITS ), c.textureUnits ) << version;
		EXPECT_EQ ( tqglGetCap ( TQGL_CAPS_MAX_TEXTURE_SIZE ), 4096u ) << version;
		EXPECT_EQ ( tqglGetCap ( TQGL_CAPS_MAX_VIEWPORT_SIZE ), 2048u ) << version << ": the smaller dimension";
		// Texture size and viewport size are asked for in each case, the texture units only when
		// programmable.
		EXPECT_EQ ( sQueried.size (), c.programmable ? 3u : 2u ) << version;
		EXPECT_EQ ( tqglGetCap ( 5 ), 0u );
	}
}

TEST ( TQGL, ErrorsAndTheirNames ) {
	struct Case { GLenum glError; uint32_t code; const char* name; };
	const Case cases [] = {
		{ GL_NO_ERROR, TQGL_ERROR_NONE, "TQGL_ERROR_NONE" },
		{ GL_INVALID_ENUM, TQGL_ERROR_INVALID_ENUM, "TQGL_ERROR_INVALID_ENUM" },
		{ GL_INVALID_VALUE, TQGL_ERROR_INVALID_VALUE, "TQGL_ERROR_INVALID_VALUE" },
		{ GL_INVALID_OPERATION, TQGL_ERROR_INVALID_OPERATION, "TQGL_ERROR_INVALID_OPERATION" },
		{ GL_OUT_OF_MEMORY, TQGL_ERROR_OUT_OF_MEMORY, "TQGL_ERROR_OUT_OF_MEMORY" },
		{ GL_INVALID_FRAMEBUFFER_OPERATION, TQGL_ERROR_UNKNOWN, "" },
	};
	// Static so that the lambda can read it without a capture, which would keep it from converting
	// to a function pointer.
	static GLenum error;
	TQGLRecorder recorder;
	recorder.mFunctions.GetError = [] () { return error; };
	recorder.Install ();
	for ( const Case& c : cases ) {
		error = c.glError;
		EXPECT_EQ ( tqglGetError (), c.code ) << c.glError;
		EXPECT_STREQ ( tqglGetErrorString ( c.code ), c.name ) << c.glError;
	}
	// The stack errors have names although no GL error in the table leads to them.
	EXPECT_STREQ ( tqglGetErrorString ( TQGL_ERROR_STACK_OVERFLOW ), "TQGL_ERROR_STACK_OVERFLOW" );
	EXPECT_STREQ ( tqglGetErrorString ( TQGL_ERROR_STACK_UNDERFLOW ), "TQGL_ERROR_STACK_UNDERFLOW" );
	// Numbers without a name give an empty string and not null, which EXPECT_STREQ tells apart.
	EXPECT_STREQ ( tqglGetErrorString ( 37 ), "" );
	EXPECT_STREQ ( tqglGetErrorString ( 1000 ), "" );
}

TEST ( TQGL, MapFromGLEnumReversesBlendFactors ) {
	const uint32_t factors [] = {
		TQGL_DST_ALPHA, TQGL_DST_COLOR, TQGL_ONE, TQGL_ONE_MINUS_DST_ALPHA, TQGL_ONE_MINUS_DST_COLOR, TQGL_ONE_MINUS_SRC_ALPHA,
		TQGL_ONE_MINUS_SRC_COLOR, TQGL_SRC_ALPHA, TQGL_SRC_ALPHA_SATURATE, TQGL_SRC_COLOR, TQGL_ZERO,
	};
	TQGLRecorder recorder;
	for ( uint32_t factor : factors ) {
		// The round trip takes the GL value from the recorded call, so the test needs no second
		// table of factors. A double holds a 32-bit value exactly.
		tqglBlendFunc ( factor, factor );
		EXPECT_EQ ( tqglMapFromGLEnum (( uint32_t )recorder.mCalls.back ().mArgs [ 0 ]), factor ) << factor;
	}
	// GL values that are not blend factors give 0.
	EXPECT_EQ ( tqglMapFromGLEnum ( GL_FUNC_ADD ), 0u );
	EXPECT_EQ ( tqglMapFromGLEnum ( GL_TEXTURE_2D ), 0u );
}

TEST ( TQGL, HeadlessContextFramebuffers ) {
	TQGLTestContext context;
	ASSERT_TRUE ( context.IsCurrent ());

	tqglInitialize ();
	EXPECT_EQ ( tqglGetCap ( TQGL_CAPS_PROGRAMMABLE ), 1u );
	// The limits depend on the driver, so only lower bounds are checked.
	EXPECT_GE ( tqglGetCap ( TQGL_CAPS_MAX_TEXTURE_SIZE ), 64u );
	EXPECT_GE ( tqglGetCap ( TQGL_CAPS_MAX_TEXTURE_UNITS ), 1u );

	// An enum of 0 is rejected by GL and reported afterwards.
	tqglEnable ( 200 );
	EXPECT_EQ ( tqglGetError (), ( uint32_t )TQGL_ERROR_INVALID_ENUM );
	// Reading the error clears it in GL, so the second read finds none.
	EXPECT_EQ ( tqglGetError (), ( uint32_t )TQGL_ERROR_NONE );

	uint32_t frameBuffer = tqglCreateFramebuffer ();
	ASSERT_NE ( frameBuffer, 0u );
	tqglBindFramebuffer ( TQGL_FRAMEBUFFER, frameBuffer );
	// A status other than complete is reported as 0.
	EXPECT_EQ ( tqglCheckFramebufferStatus ( TQGL_FRAMEBUFFER ), 0u );	// nothing attached

	uint32_t texture = tqglCreateTexture ();
	ASSERT_NE ( texture, 0u );
	tqglBindTexture ( texture );
	// Null pixels allocate the 4 by 4 storage without filling it; the clear below gives it its
	// content.
	tqglTexImage2D ( 0, TQGL_RGBA, 4, 4, TQGL_RGBA, TQGL_PIXEL_TYPE_UNSIGNED_BYTE, nullptr );
	tqglFramebufferTexture2D ( TQGL_FRAMEBUFFER, TQGL_COLOR_ATTACHMENT0, texture, 0 );
	EXPECT_EQ ( tqglCheckFramebufferStatus ( TQGL_FRAMEBUFFER ), ( uint32_t )TQGL_FRAMEBUFFER_COMPLETE );

	uint32_t depth = tqglCreateRenderbuffer ();
	tqglBindRenderbuffer ( depth );
	// The same 4 by 4 size as the texture, because GLES 2 calls a framebuffer with attachments of
	// different sizes incomplete.
	tqglRenderbufferStorage ( TQGL_DEPTH_COMPONENT16, 4, 4 );
	tqglFramebufferRenderbuffer ( TQGL_FRAMEBUFFER, TQGL_DEPTH_ATTACHMENT, depth );
	EXPECT_EQ ( tqglCheckFramebufferStatus ( TQGL_FRAMEBUFFER ), ( uint32_t )TQGL_FRAMEBUFFER_COMPLETE );

	tqglViewport ( 0, 0, 4, 4 );
	tqglClearColor ( 1.0f, 0.0f, 0.5f, 1.0f );
	tqglClear ( TQGL_CLEAR_COLOR_BUFFER_BIT | TQGL_CLEAR_DEPTH_BUFFER_BIT );
	uint8_t pixel [ 4 ] = {};
	tqglReadPixels ( 1, 1, 1, 1, pixel );
	EXPECT_EQ ( pixel [ 0 ], 255 );
	EXPECT_EQ ( pixel [ 1 ], 0 );
	// 0.5 * 255 is 127.5, which may be stored as 127 or 128.
	EXPECT_NEAR ( pixel [ 2 ], 128, 1 );
	EXPECT_EQ ( pixel [ 3 ], 255 );
	EXPECT_EQ ( tqglGetError (), ( uint32_t )TQGL_ERROR_NONE );

	// Unbinds the framebuffer before its attachments and the framebuffer itself are deleted; the
	// final check covers the whole teardown.
	tqglBindFramebuffer ( TQGL_FRAMEBUFFER, 0 );
	tqglDeleteRenderbuffer ( depth );
	tqglDeleteTexture ( texture );
	tqglDeleteFramebuffer ( frameBuffer );
	EXPECT_EQ ( tqglGetError (), ( uint32_t )TQGL_ERROR_NONE );
}
