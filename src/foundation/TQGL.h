// TQGL: the engine's only door to OpenGL ES. Each tqgl wrapper makes one GL
// call and translates the engine's small GL codes (0-168, also the values of
// the Lua GL constants) into GL values; the layer also reads the version and
// limits of a context and names GL errors.
#pragma once

#include <cstddef>
#include <cstdint>

class TQGLFunctions;

// GL codes. Codes not listed translate to 0, as does any code above 168.
enum {
	// blend factors
	TQGL_DST_ALPHA						= 0,
	TQGL_DST_COLOR						= 1,
	TQGL_ONE							= 2,
	TQGL_ONE_MINUS_DST_ALPHA			= 3,
	TQGL_ONE_MINUS_DST_COLOR			= 4,
	TQGL_ONE_MINUS_SRC_ALPHA			= 5,
	TQGL_ONE_MINUS_SRC_COLOR			= 6,
	TQGL_SRC_ALPHA						= 7,
	TQGL_SRC_ALPHA_SATURATE				= 8,
	TQGL_SRC_COLOR						= 9,
	TQGL_ZERO							= 10,

	// blend equations
	TQGL_FUNC_ADD						= 11,
	TQGL_FUNC_REVERSE_SUBTRACT			= 14,
	TQGL_FUNC_SUBTRACT					= 15,

	// buffer targets and usage
	TQGL_ELEMENT_ARRAY_BUFFER			= 16,
	TQGL_DYNAMIC_DRAW					= 18,
	TQGL_STATIC_DRAW					= 21,
	TQGL_STREAM_DRAW					= 24,

	TQGL_MODULATE						= 26,

	// cull modes
	TQGL_FRONT_AND_BACK					= 27,
	TQGL_BACK							= 28,
	TQGL_FRONT							= 29,

	// depth functions
	TQGL_ALWAYS							= 30,
	TQGL_EQUAL							= 31,
	TQGL_LESS							= 32,
	TQGL_LEQUAL							= 33,
	TQGL_GEQUAL							= 34,
	TQGL_GREATER						= 35,
	TQGL_NEVER							= 36,
	TQGL_NOTEQUAL						= 37,

	// errors, as tqglGetError reports them
	TQGL_ERROR_INVALID_ENUM				= 38,
	TQGL_ERROR_INVALID_OPERATION		= 39,
	TQGL_ERROR_INVALID_VALUE			= 40,
	TQGL_ERROR_NONE						= 41,
	TQGL_ERROR_OUT_OF_MEMORY			= 42,
	TQGL_ERROR_STACK_OVERFLOW			= 43,
	TQGL_ERROR_STACK_UNDERFLOW			= 44,
	TQGL_ERROR_UNKNOWN					= 45,

	// frame buffers
	TQGL_COLOR_ATTACHMENT0				= 46,
	TQGL_DEPTH_ATTACHMENT				= 47,
	TQGL_STENCIL_ATTACHMENT				= 48,
	TQGL_FRAMEBUFFER_COMPLETE			= 49,	// tqglCheckFramebufferStatus only
	TQGL_FRAMEBUFFER					= 52,

	// capabilities and client arrays
	TQGL_TEXTURE						= 56,
	TQGL_BLEND							= 57,
	TQGL_COLOR_ARRAY					= 58,
	TQGL_CULL_FACE						= 59,
	TQGL_DEPTH_TEST						= 60,
	TQGL_NORMAL_ARRAY					= 61,
	TQGL_SCISSOR_TEST					= 62,
	TQGL_TEXTURE_2D						= 63,
	TQGL_TEXTURE_COORD_ARRAY			= 64,
	TQGL_VERTEX_ARRAY					= 65,

	// pixel and render-buffer formats
	TQGL_ALPHA							= 66,
	TQGL_LUMINANCE						= 67,
	TQGL_LUMINANCE_ALPHA				= 68,
	TQGL_RGB							= 71,
	TQGL_RGB5_A1						= 73,
	TQGL_RGBA							= 77,
	TQGL_RGBA4							= 78,
	TQGL_RGBA8							= 79,
	TQGL_BGRA							= 80,
	TQGL_DEPTH_COMPONENT16				= 81,
	TQGL_STENCIL_INDEX8					= 82,

	// pixel types and compressed formats
	TQGL_PIXEL_TYPE_BYTE				= 83,
	TQGL_COMPRESSED_RGB_PVRTC_2BPPV1	= 84,
	TQGL_COMPRESSED_RGB_PVRTC_4BPPV1	= 85,
	TQGL_COMPRESSED_RGBA_PVRTC_2BPPV1	= 86,
	TQGL_COMPRESSED_RGBA_PVRTC_4BPPV1	= 87,
	TQGL_PIXEL_TYPE_FLOAT				= 88,
	TQGL_PIXEL_TYPE_INT					= 89,
	TQGL_PIXEL_TYPE_SHORT				= 90,
	TQGL_PIXEL_TYPE_UNSIGNED_BYTE		= 91,
	TQGL_PIXEL_TYPE_UNSIGNED_INT		= 94,
	TQGL_PIXEL_TYPE_UNSIGNED_SHORT		= 99,
	TQGL_PIXEL_TYPE_UNSIGNED_SHORT_5_6_5		= 100,
	TQGL_PIXEL_TYPE_UNSIGNED_SHORT_4_4_4_4		= 102,
	TQGL_PIXEL_TYPE_UNSIGNED_SHORT_4_4_4_4_REV	= 103,
	TQGL_PIXEL_TYPE_UNSIGNED_SHORT_1_5_5_5_REV	= 104,
	TQGL_PIXEL_TYPE_UNSIGNED_SHORT_5_5_5_1		= 105,

	// primitives
	TQGL_LINE_LOOP						= 106,
	TQGL_LINE_STRIP						= 107,
	TQGL_LINES							= 108,
	TQGL_POINTS							= 109,
	TQGL_TRIANGLE_FAN					= 110,
	TQGL_TRIANGLE_STRIP					= 111,
	TQGL_TRIANGLES						= 112,

	// program parameters
	TQGL_PROGRAM_ACTIVE_ATTRIBUTES				= 113,
	TQGL_PROGRAM_ACTIVE_ATTRIBUTE_MAX_LENGTH	= 114,
	TQGL_PROGRAM_ACTIVE_UNIFORMS				= 115,
	TQGL_PROGRAM_ACTIVE_UNIFORM_MAX_LENGTH		= 116,
	TQGL_PROGRAM_ATTACHED_SHADERS				= 117,
	TQGL_PROGRAM_DELETE_STATUS					= 118,
	TQGL_PROGRAM_INFO_LOG_LENGTH				= 119,
	TQGL_PROGRAM_LINK_STATUS					= 120,
	TQGL_PROGRAM_VALIDATE_STATUS				= 121,

	// texture filters
	TQGL_LINEAR							= 122,
	TQGL_LINEAR_MIPMAP_LINEAR			= 123,
	TQGL_LINEAR_MIPMAP_NEAREST			= 124,
	TQGL_NEAREST						= 125,
	TQGL_NEAREST_MIPMAP_LINEAR			= 126,
	TQGL_NEAREST_MIPMAP_NEAREST			= 127,

	// shader parameters and stages
	TQGL_SHADER_COMPILE_STATUS			= 128,
	TQGL_SHADER_DELETE_STATUS			= 129,
	TQGL_SHADER_INFO_LOG_LENGTH			= 130,
	TQGL_SHADER_SOURCE_LENGTH			= 131,
	TQGL_SHADER_TYPE					= 132,
	TQGL_FRAGMENT_SHADER				= 135,
	TQGL_VERTEX_SHADER					= 137,

	// strings
	TQGL_VENDOR							= 138,
	TQGL_VERSION						= 139,
	TQGL_RENDERER						= 140,
	TQGL_SHADING_LANGUAGE_VERSION		= 141,

	// texture parameters
	TQGL_TEXTURE_MAG_FILTER				= 147,
	TQGL_TEXTURE_MIN_FILTER				= 148,
	TQGL_TEXTURE_WRAP_S					= 157,
	TQGL_TEXTURE_WRAP_T					= 158,

	// vertex component types
	TQGL_TYPE_BYTE						= 159,
	TQGL_TYPE_FLOAT						= 161,
	TQGL_TYPE_INT						= 162,
	TQGL_TYPE_SHORT						= 163,
	TQGL_TYPE_UNSIGNED_BYTE				= 164,
	TQGL_TYPE_UNSIGNED_INT				= 165,
	TQGL_TYPE_UNSIGNED_SHORT			= 166,

	// wrap modes
	TQGL_CLAMP_TO_EDGE					= 167,
	TQGL_REPEAT							= 168,

	TQGL_TOTAL_CODES					= 169,
};

// Clear flags of tqglClear.
enum {
	TQGL_CLEAR_COLOR_BUFFER_BIT			= 0x01,
	TQGL_CLEAR_DEPTH_BUFFER_BIT			= 0x02,
	TQGL_CLEAR_STENCIL_BUFFER_BIT		= 0x04,
};

// Capabilities read by tqglInitialize; any other id answers 0.
enum {
	TQGL_CAPS_FRAMEBUFFERS,				// true once initialised
	TQGL_CAPS_PROGRAMMABLE,				// OpenGL ES 2 or later
	TQGL_CAPS_MAX_TEXTURE_SIZE,
	TQGL_CAPS_MAX_TEXTURE_UNITS,		// 0 on a 1.x context
	TQGL_CAPS_MAX_VIEWPORT_SIZE,		// the smaller of the two largest dimensions
};

// Set-up, errors and the call table.
uint32_t		tqglGetCap						( uint32_t cap );
uint32_t		tqglGetError					();
// The name of an error code 38-44, "" for any other code.
const char*		tqglGetErrorString				( uint32_t error );
// The table calls go through, and its replacement (tests install recorders).
const TQGLFunctions&	tqglGetFunctions		();
// Reads the version and limits of the current context; rewrites the caps.
void			tqglInitialize					();
// A raw GL blend factor back to its code; anything else gives 0.
uint32_t		tqglMapFromGLEnum				( uint32_t glEnum );
void			tqglSetFunctions				( const TQGLFunctions& functions );

// Wrappers: codes are translated, every other argument passes unchanged.
void			tqglActiveTexture				( uint32_t unit );
void			tqglAttachShader				( uint32_t program, uint32_t shader );
void			tqglBindAttribLocation			( uint32_t program, uint32_t index, const char* name );
void			tqglBindBuffer					( uint32_t target, uint32_t buffer );
void			tqglBindFramebuffer				( uint32_t target, uint32_t frameBuffer );
void			tqglBindRenderbuffer			( uint32_t renderbuffer );
void			tqglBindTexture					( uint32_t texture );
void			tqglBlendEquation				( uint32_t equation );
void			tqglBlendFunc					( uint32_t sourceFactor, uint32_t destFactor );
void			tqglBufferData					( uint32_t target, size_t size, const void* data, uint32_t usage );
// TQGL_FRAMEBUFFER_COMPLETE, or 0 for any incomplete status.
uint32_t		tqglCheckFramebufferStatus		( uint32_t target );
void			tqglClear						( uint32_t flags );
void			tqglClearColor					( float red, float green, float blue, float alpha );
void			tqglCompileShader				( uint32_t shader );
void			tqglCompressedTexImage2D		( int level, uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t imageSize, const void* data );
uint32_t		tqglCreateBuffer				();
uint32_t		tqglCreateFramebuffer			();
uint32_t		tqglCreateProgram				();
uint32_t		tqglCreateRenderbuffer			();
uint32_t		tqglCreateShader				( uint32_t shaderType );
uint32_t		tqglCreateTexture				();
void			tqglCullFace					( uint32_t mode );
void			tqglDeleteBuffer				( uint32_t buffer );
void			tqglDeleteFramebuffer			( uint32_t frameBuffer );
void			tqglDeleteProgram				( uint32_t program );
void			tqglDeleteRenderbuffer			( uint32_t renderbuffer );
void			tqglDeleteShader				( uint32_t shader );
void			tqglDeleteTexture				( uint32_t texture );
void			tqglDepthFunc					( uint32_t depthFunc );
void			tqglDepthMask					( bool flag );
void			tqglDisable						( uint32_t cap );
void			tqglDisableVertexAttribArray	( uint32_t index );
void			tqglDrawArrays					( uint32_t primType, int first, uint32_t count );
void			tqglDrawElements				( uint32_t primType, uint32_t count, uint32_t indexType, const void* indices );
void			tqglEnable						( uint32_t cap );
void			tqglEnableVertexAttribArray		( uint32_t index );
void			tqglFramebufferRenderbuffer		( uint32_t target, uint32_t attachment, uint32_t renderbuffer );
void			tqglFramebufferTexture2D		( uint32_t target, uint32_t attachment, uint32_t texture, int level );
void			tqglGetProgramInfoLog			( uint32_t program, int maxLength, int* length, char* log );
void			tqglGetProgramiv				( uint32_t program, uint32_t name, int* params );
void			tqglGetShaderInfoLog			( uint32_t shader, int maxLength, int* length, char* log );
void			tqglGetShaderiv					( uint32_t shader, uint32_t name, int* params );
int				tqglGetUniformLocation			( uint32_t program, const char* name );
void			tqglLineWidth					( float width );
void			tqglLinkProgram					( uint32_t program );
// Always RGBA, one byte per channel.
void			tqglReadPixels					( int x, int y, uint32_t width, uint32_t height, void* data );
void			tqglRenderbufferStorage			( uint32_t internalFormat, uint32_t width, uint32_t height );
void			tqglScissor						( int x, int y, uint32_t width, uint32_t height );
void			tqglShaderSource				( uint32_t shader, int count, const char* const* string, const int* length );
void			tqglTexImage2D					( int level, uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t format, uint32_t type, const void* data );
void			tqglTexParameteri				( uint32_t name, uint32_t param );
void			tqglTexSubImage2D				( int level, int xOffset, int yOffset, uint32_t width, uint32_t height, uint32_t format, uint32_t type, const void* data );
void			tqglUniform1f					( int location, float value );
void			tqglUniform1i					( int location, int value );
void			tqglUniform4fv					( int location, int count, const float* value );
void			tqglUniformMatrix4fv			( int location, int count, bool transpose, const float* value );
void			tqglUseProgram					( uint32_t program );
void			tqglVertexAttribPointer			( uint32_t index, int size, uint32_t type, bool normalized, int stride, const void* pointer );
void			tqglViewport					( int x, int y, uint32_t width, uint32_t height );
