// TQGL: GL codes, capability detection and the tqgl wrappers.
#include "foundation/TQGL.h"

#include "foundation/TQGLFunctions.h"

#include <GLES2/gl2ext.h>

#include <cctype>
#include <string>

namespace {

// Fixed-function names of OpenGL ES 1.1, absent from the ES 2 headers.
const GLenum GL1_MODULATE				= 0x2100;
// The four array names are enabled as client state in ES 1.1. An ES 2 context knows none of them
// and answers GL_INVALID_ENUM if one reaches tqglEnable or tqglDisable.
const GLenum GL1_VERTEX_ARRAY			= 0x8074;
const GLenum GL1_NORMAL_ARRAY			= 0x8075;
const GLenum GL1_COLOR_ARRAY			= 0x8076;
const GLenum GL1_TEXTURE_COORD_ARRAY	= 0x8078;

//----------------------------------------------------------------//
class TQGLCodeTable {
public:

	// Indexed by TQGL code, so the TQGL codes must stay below TQGL_TOTAL_CODES. A code with no
	// assignment in the constructor keeps the 0 it starts with.
	GLenum mValues [ TQGL_TOTAL_CODES ];

	//----------------------------------------------------------------//
	constexpr TQGLCodeTable () :
		mValues {} {

		// Blend factors. tqglMapFromGLEnum holds the reverse of this group, so a factor added here
		// needs a case there too.
		mValues [ TQGL_DST_ALPHA ]					= GL_DST_ALPHA;
		mValues [ TQGL_DST_COLOR ]					= GL_DST_COLOR;
		mValues [ TQGL_ONE ]						= GL_ONE;
		mValues [ TQGL_ONE_MINUS_DST_ALPHA ]		= GL_ONE_MINUS_DST_ALPHA;
		mValues [ TQGL_ONE_MINUS_DST_COLOR ]		= GL_ONE_MINUS_DST_COLOR;
		mValues [ TQGL_ONE_MINUS_SRC_ALPHA ]		= GL_ONE_MINUS_SRC_ALPHA;
		mValues [ TQGL_ONE_MINUS_SRC_COLOR ]		= GL_ONE_MINUS_SRC_COLOR;
		mValues [ TQGL_SRC_ALPHA ]					= GL_SRC_ALPHA;
		mValues [ TQGL_SRC_ALPHA_SATURATE ]			= GL_SRC_ALPHA_SATURATE;
		mValues [ TQGL_SRC_COLOR ]					= GL_SRC_COLOR;
		mValues [ TQGL_ZERO ]						= GL_ZERO;

		mValues [ TQGL_FUNC_ADD ]					= GL_FUNC_ADD;
		mValues [ TQGL_FUNC_REVERSE_SUBTRACT ]		= GL_FUNC_REVERSE_SUBTRACT;
		mValues [ TQGL_FUNC_SUBTRACT ]				= GL_FUNC_SUBTRACT;

		mValues [ TQGL_ELEMENT_ARRAY_BUFFER ]		= GL_ELEMENT_ARRAY_BUFFER;
		mValues [ TQGL_DYNAMIC_DRAW ]				= GL_DYNAMIC_DRAW;
		mValues [ TQGL_STATIC_DRAW ]				= GL_STATIC_DRAW;
		mValues [ TQGL_STREAM_DRAW ]				= GL_STREAM_DRAW;

		mValues [ TQGL_MODULATE ]					= GL1_MODULATE;

		mValues [ TQGL_FRONT_AND_BACK ]				= GL_FRONT_AND_BACK;
		mValues [ TQGL_BACK ]						= GL_BACK;
		mValues [ TQGL_FRONT ]						= GL_FRONT;

		mValues [ TQGL_ALWAYS ]						= GL_ALWAYS;
		mValues [ TQGL_EQUAL ]						= GL_EQUAL;
		mValues [ TQGL_LESS ]						= GL_LESS;
		mValues [ TQGL_LEQUAL ]						= GL_LEQUAL;
		mValues [ TQGL_GEQUAL ]						= GL_GEQUAL;
		mValues [ TQGL_GREATER ]					= GL_GREATER;
		mValues [ TQGL_NEVER ]						= GL_NEVER;
		mValues [ TQGL_NOTEQUAL ]					= GL_NOTEQUAL;

		mValues [ TQGL_COLOR_ATTACHMENT0 ]			= GL_COLOR_ATTACHMENT0;
		mValues [ TQGL_DEPTH_ATTACHMENT ]			= GL_DEPTH_ATTACHMENT;
		mValues [ TQGL_STENCIL_ATTACHMENT ]			= GL_STENCIL_ATTACHMENT;
		mValues [ TQGL_FRAMEBUFFER ]				= GL_FRAMEBUFFER;

		// Capabilities for tqglEnable and tqglDisable share this group with the fixed-function
		// array names and the texture target.
		mValues [ TQGL_TEXTURE ]					= GL_TEXTURE;
		mValues [ TQGL_BLEND ]						= GL_BLEND;
		mValues [ TQGL_COLOR_ARRAY ]				= GL1_COLOR_ARRAY;
		mValues [ TQGL_CULL_FACE ]					= GL_CULL_FACE;
		mValues [ TQGL_DEPTH_TEST ]					= GL_DEPTH_TEST;
		mValues [ TQGL_NORMAL_ARRAY ]				= GL1_NORMAL_ARRAY;
		mValues [ TQGL_SCISSOR_TEST ]				= GL_SCISSOR_TEST;
		mValues [ TQGL_TEXTURE_2D ]					= GL_TEXTURE_2D;
		mValues [ TQGL_TEXTURE_COORD_ARRAY ]		= GL1_TEXTURE_COORD_ARRAY;
		mValues [ TQGL_VERTEX_ARRAY ]				= GL1_VERTEX_ARRAY;

		mValues [ TQGL_ALPHA ]						= GL_ALPHA;
		mValues [ TQGL_LUMINANCE ]					= GL_LUMINANCE;
		mValues [ TQGL_LUMINANCE_ALPHA ]			= GL_LUMINANCE_ALPHA;
		mValues [ TQGL_RGB ]						= GL_RGB;
		mValues [ TQGL_RGB5_A1 ]					= GL_RGB5_A1;
		mValues [ TQGL_RGBA ]						= GL_RGBA;
		mValues [ TQGL_RGBA4 ]						= GL_RGBA4;
		// This format and the next come from GL extensions, as the OES and EXT endings show, so a
		// context may reject them even though the table maps them.
		mValues [ TQGL_RGBA8 ]						= GL_RGBA8_OES;
		mValues [ TQGL_BGRA ]						= GL_BGRA_EXT;
		mValues [ TQGL_DEPTH_COMPONENT16 ]			= GL_DEPTH_COMPONENT16;
		mValues [ TQGL_STENCIL_INDEX8 ]				= GL_STENCIL_INDEX8;

		// Pixel types and the vertex types further down are separate TQGL codes for the same GL
		// values: this one and TQGL_TYPE_BYTE both give GL_BYTE. A GL type therefore has no single
		// code to go back to.
		mValues [ TQGL_PIXEL_TYPE_BYTE ]			= GL_BYTE;
		// The PVRTC formats are for tqglCompressedTexImage2D and work only where the driver offers
		// the PVRTC extension.
		mValues [ TQGL_COMPRESSED_RGB_PVRTC_2BPPV1 ]	= GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
		mValues [ TQGL_COMPRESSED_RGB_PVRTC_4BPPV1 ]	= GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
		mValues [ TQGL_COMPRESSED_RGBA_PVRTC_2BPPV1 ]	= GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
		mValues [ TQGL_COMPRESSED_RGBA_PVRTC_4BPPV1 ]	= GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
		mValues [ TQGL_PIXEL_TYPE_FLOAT ]			= GL_FLOAT;
		mValues [ TQGL_PIXEL_TYPE_INT ]				= GL_INT;
		mValues [ TQGL_PIXEL_TYPE_SHORT ]			= GL_SHORT;
		mValues [ TQGL_PIXEL_TYPE_UNSIGNED_BYTE ]	= GL_UNSIGNED_BYTE;
		mValues [ TQGL_PIXEL_TYPE_UNSIGNED_INT ]	= GL_UNSIGNED_INT;
		mValues [ TQGL_PIXEL_TYPE_UNSIGNED_SHORT ]	= GL_UNSIGNED_SHORT;
		mValues [ TQGL_PIXEL_TYPE_UNSIGNED_SHORT_5_6_5 ]		= GL_UNSIGNED_SHORT_5_6_5;
		mValues [ TQGL_PIXEL_TYPE_UNSIGNED_SHORT_4_4_4_4 ]		= GL_UNSIGNED_SHORT_4_4_4_4;
		mValues [ TQGL_PIXEL_TYPE_UNSIGNED_SHORT_4_4_4_4_REV ]	= GL_UNSIGNED_SHORT_4_4_4_4_REV_EXT;
		mValues [ TQGL_PIXEL_TYPE_UNSIGNED_SHORT_1_5_5_5_REV ]	= GL_UNSIGNED_SHORT_1_5_5_5_REV_EXT;
		mValues [ TQGL_PIXEL_TYPE_UNSIGNED_SHORT_5_5_5_1 ]		= GL_UNSIGNED_SHORT_5_5_5_1;

		mValues [ TQGL_LINE_LOOP ]					= GL_LINE_LOOP;
		mValues [ TQGL_LINE_STRIP ]					= GL_LINE_STRIP;
		mValues [ TQGL_LINES ]						= GL_LINES;
		mValues [ TQGL_POINTS ]						= GL_POINTS;
		mValues [ TQGL_TRIANGLE_FAN ]				= GL_TRIANGLE_FAN;
		mValues [ TQGL_TRIANGLE_STRIP ]				= GL_TRIANGLE_STRIP;
		mValues [ TQGL_TRIANGLES ]					= GL_TRIANGLES;

		mValues [ TQGL_PROGRAM_ACTIVE_ATTRIBUTES ]				= GL_ACTIVE_ATTRIBUTES;
		mValues [ TQGL_PROGRAM_ACTIVE_ATTRIBUTE_MAX_LENGTH ]	= GL_ACTIVE_ATTRIBUTE_MAX_LENGTH;
		mValues [ TQGL_PROGRAM_ACTIVE_UNIFORMS ]				= GL_ACTIVE_UNIFORMS;
		mValues [ TQGL_PROGRAM_ACTIVE_UNIFORM_MAX_LENGTH ]		= GL_ACTIVE_UNIFORM_MAX_LENGTH;
		mValues [ TQGL_PROGRAM_ATTACHED_SHADERS ]				= GL_ATTACHED_SHADERS;
		// GL uses one name for the delete status of programs and shaders, and one for the log
		// length. The shader codes below map to the same two values, and the query called decides
		// which kind of object is meant.
		mValues [ TQGL_PROGRAM_DELETE_STATUS ]					= GL_DELETE_STATUS;
		mValues [ TQGL_PROGRAM_INFO_LOG_LENGTH ]				= GL_INFO_LOG_LENGTH;
		mValues [ TQGL_PROGRAM_LINK_STATUS ]					= GL_LINK_STATUS;
		mValues [ TQGL_PROGRAM_VALIDATE_STATUS ]				= GL_VALIDATE_STATUS;

		mValues [ TQGL_LINEAR ]						= GL_LINEAR;
		// The four mipmap filters are valid only for TQGL_TEXTURE_MIN_FILTER; GL refuses them for
		// magnification.
		mValues [ TQGL_LINEAR_MIPMAP_LINEAR ]		= GL_LINEAR_MIPMAP_LINEAR;
		mValues [ TQGL_LINEAR_MIPMAP_NEAREST ]		= GL_LINEAR_MIPMAP_NEAREST;
		mValues [ TQGL_NEAREST ]					= GL_NEAREST;
		mValues [ TQGL_NEAREST_MIPMAP_LINEAR ]		= GL_NEAREST_MIPMAP_LINEAR;
		mValues [ TQGL_NEAREST_MIPMAP_NEAREST ]		= GL_NEAREST_MIPMAP_NEAREST;

		mValues [ TQGL_SHADER_COMPILE_STATUS ]		= GL_COMPILE_STATUS;
		mValues [ TQGL_SHADER_DELETE_STATUS ]		= GL_DELETE_STATUS;
		mValues [ TQGL_SHADER_INFO_LOG_LENGTH ]		= GL_INFO_LOG_LENGTH;
		mValues [ TQGL_SHADER_SOURCE_LENGTH ]		= GL_SHADER_SOURCE_LENGTH;
		mValues [ TQGL_SHADER_TYPE ]				= GL_SHADER_TYPE;
		mValues [ TQGL_FRAGMENT_SHADER ]			= GL_FRAGMENT_SHADER;
		mValues [ TQGL_VERTEX_SHADER ]				= GL_VERTEX_SHADER;

		mValues [ TQGL_VENDOR ]						= GL_VENDOR;
		mValues [ TQGL_VERSION ]					= GL_VERSION;
		mValues [ TQGL_RENDERER ]					= GL_RENDERER;
		mValues [ TQGL_SHADING_LANGUAGE_VERSION ]	= GL_SHADING_LANGUAGE_VERSION;

		mValues [ TQGL_TEXTURE_MAG_FILTER ]			= GL_TEXTURE_MAG_FILTER;
		mValues [ TQGL_TEXTURE_MIN_FILTER ]			= GL_TEXTURE_MIN_FILTER;
		mValues [ TQGL_TEXTURE_WRAP_S ]				= GL_TEXTURE_WRAP_S;
		mValues [ TQGL_TEXTURE_WRAP_T ]				= GL_TEXTURE_WRAP_T;

		mValues [ TQGL_TYPE_BYTE ]					= GL_BYTE;
		mValues [ TQGL_TYPE_FLOAT ]					= GL_FLOAT;
		mValues [ TQGL_TYPE_INT ]					= GL_INT;
		mValues [ TQGL_TYPE_SHORT ]					= GL_SHORT;
		mValues [ TQGL_TYPE_UNSIGNED_BYTE ]			= GL_UNSIGNED_BYTE;
		mValues [ TQGL_TYPE_UNSIGNED_INT ]			= GL_UNSIGNED_INT;
		mValues [ TQGL_TYPE_UNSIGNED_SHORT ]		= GL_UNSIGNED_SHORT;

		mValues [ TQGL_CLAMP_TO_EDGE ]				= GL_CLAMP_TO_EDGE;
		mValues [ TQGL_REPEAT ]						= GL_REPEAT;
	}
};

// Being constexpr, the table is built by the compiler. It is ready before any static constructor
// runs and cannot change at run time.
constexpr TQGLCodeTable sCodes;

// Every call goes through this copy: one indirect call, no lookup.
TQGLFunctions sGL = TQGLFunctions::System ();

// The caps are process-wide, rewritten by every tqglInitialize.
bool sIsFramebufferSupported = false;
// True from major version 2 up. It decides whether tqglInitialize asks for the texture unit limit.
bool sIsProgrammable = false;
uint32_t sMaxTextureSize = 0;
uint32_t sMaxViewportSize = 0;
// Stays 0 on a fixed-function context, where the limit is not queried.
uint32_t sMaxTextureUnits = 0;

// In the order of the TQGL error codes from TQGL_ERROR_INVALID_ENUM to TQGL_ERROR_STACK_UNDERFLOW.
// tqglGetErrorString indexes it by the distance from the first, so a code inserted or moved in
// that range must be inserted or moved here as well.
const char* const ERROR_NAMES [] = {
	"TQGL_ERROR_INVALID_ENUM",
	"TQGL_ERROR_INVALID_OPERATION",
	"TQGL_ERROR_INVALID_VALUE",
	"TQGL_ERROR_NONE",
	"TQGL_ERROR_OUT_OF_MEMORY",
	"TQGL_ERROR_STACK_OVERFLOW",
	"TQGL_ERROR_STACK_UNDERFLOW",
};

//----------------------------------------------------------------//
inline GLenum GLValue ( uint32_t code ) {
	// The bounds check keeps a stray code from reading past the table. The 0 it gives is not a
	// clear error mark, since GL_ZERO and GL_POINTS are 0 too: a bad primitive type passed to
	// tqglDrawArrays would draw points.
	return ( code < TQGL_TOTAL_CODES ) ? sCodes.mValues [ code ] : 0;
}

//----------------------------------------------------------------//
uint32_t GetInteger ( GLenum name ) {
	// Starting from 0 matters: GL writes nothing when it rejects the name or has no context, and
	// the result is then 0 and not stack garbage. This takes single-value names only, as GL would
	// write further values past the variable.
	GLint value = 0;
	sGL.GetIntegerv ( name, &value );
	return ( value > 0 ) ? ( uint32_t )value : 0;
}

//----------------------------------------------------------------//
// "OpenGL ES 2.0 Tag" and "OpenGL ES-CM 1.1 Tag" give "2.0" and "1.1": the
// text after "opengl es" up to the next blank is the profile, if any.
std::string ParseVersion ( const char* versionString ) {

	// glGetString returns null without a current context, and a std::string must not be built from
	// null.
	std::string version = versionString ? versionString : "";
	for ( char& c : version ) {
		// Lower case makes the search below ignore the driver's spelling. The cast is needed
		// because tolower is undefined for negative values, which a plain char above 127 can be.
		c = ( char )tolower (( unsigned char )c );
	}

	size_t es = version.find ( "opengl es" );
	if ( es != std::string::npos ) {
		// The 9 is the length of "opengl es". In "opengl es-cm 1.1" the search starts at the
		// hyphen, finds the blank at 12 and keeps "1.1"; in "opengl es 2.0" the blank is at 9
		// itself.
		size_t blank = version.find ( ' ', es + 9 );
		// With no blank after the profile there is no version to read, and the empty result makes
		// tqglInitialize treat the context as fixed-function.
		version = ( blank == std::string::npos ) ? "" : version.substr ( blank + 1 );
	}
	// A string without "opengl es" comes here whole, so a desktop "4.6.0 Tag" gives "4.6". An
	// empty or shorter string is returned as it is.
	return version.substr ( 0, 3 );
}

} // namespace

//================================================================//
// set-up and errors
//================================================================//

//----------------------------------------------------------------//
uint32_t tqglGetCap ( uint32_t cap ) {
	// Answers from the values stored by tqglInitialize without asking GL. Before that call each
	// cap reads as 0, the same answer an unknown cap gets.
	switch ( cap ) {
		case TQGL_CAPS_FRAMEBUFFERS:		return sIsFramebufferSupported ? 1 : 0;
		case TQGL_CAPS_PROGRAMMABLE:		return sIsProgrammable ? 1 : 0;
		case TQGL_CAPS_MAX_TEXTURE_SIZE:	return sMaxTextureSize;
		case TQGL_CAPS_MAX_TEXTURE_UNITS:	return sMaxTextureUnits;
		case TQGL_CAPS_MAX_VIEWPORT_SIZE:	return sMaxViewportSize;
		default:							return 0;
	}
}

//----------------------------------------------------------------//
uint32_t tqglGetError () {
	// GL clears the error it reports, so asking twice does not give the same answer twice. Read
	// the result once and keep it.
	switch ( sGL.GetError ()) {
		case GL_NO_ERROR:			return TQGL_ERROR_NONE;
		case GL_INVALID_ENUM:		return TQGL_ERROR_INVALID_ENUM;
		case GL_INVALID_VALUE:		return TQGL_ERROR_INVALID_VALUE;
		case GL_INVALID_OPERATION:	return TQGL_ERROR_INVALID_OPERATION;
		case GL_OUT_OF_MEMORY:		return TQGL_ERROR_OUT_OF_MEMORY;
		// Whatever has no case above lands here, GL_INVALID_FRAMEBUFFER_OPERATION among them.
		default:					return TQGL_ERROR_UNKNOWN;
	}
}

//----------------------------------------------------------------//
const char* tqglGetErrorString ( uint32_t error ) {
	if (( error >= TQGL_ERROR_INVALID_ENUM ) && ( error <= TQGL_ERROR_STACK_UNDERFLOW )) {
		// The code three above TQGL_ERROR_INVALID_ENUM, for example, picks entry 3,
		// "TQGL_ERROR_NONE".
		return ERROR_NAMES [ error - TQGL_ERROR_INVALID_ENUM ];
	}
	// An empty string, not null, so the result can be printed without a check.
	return "";
}

//----------------------------------------------------------------//
const TQGLFunctions& tqglGetFunctions () {
	// This is a reference to the live set, not a snapshot. A caller that wants to swap functions
	// and put the old ones back must copy it before tqglSetFunctions overwrites it.
	return sGL;
}

//----------------------------------------------------------------//
// A context without a readable version (none current, or a garbled string)
// counts as fixed-function, so no ES 2 limits are queried from it.
void tqglInitialize () {

	// The context must be current by now, since this and the limits below are read from it. After
	// a switch to another context or function set, the caps stay as they were until this runs
	// again.
	std::string version = ParseVersion (( const char* )sGL.GetString ( GL_VERSION ));
	// An empty version becomes the null character, which fails the digit test below.
	char major = version.empty () ? '\0' : version [ 0 ];

	sIsFramebufferSupported = true;
	// Only the first character counts: "2.0" and "3.2" are programmable, "1.1" is not, and neither
	// is text that does not start with a digit.
	sIsProgrammable = ( isdigit (( unsigned char )major ) != 0 ) && ( major != '0' ) && ( major != '1' );
	sMaxTextureUnits = sIsProgrammable ? GetInteger ( GL_MAX_TEXTURE_IMAGE_UNITS ) : 0;
	sMaxTextureSize = GetInteger ( GL_MAX_TEXTURE_SIZE );

	// GL writes two values: width, then height.
	GLint viewport [ 2 ] = { 0, 0 };
	// GetInteger cannot be used here: it offers room for one value, and the second would overwrite
	// the stack.
	sGL.GetIntegerv ( GL_MAX_VIEWPORT_DIMS, viewport );
	// One number has to hold for both directions, so the smaller wins: limits of 4096 by 2048 are
	// stored as 2048.
	GLint smaller = viewport [ 0 ] < viewport [ 1 ] ? viewport [ 0 ] : viewport [ 1 ];
	sMaxViewportSize = smaller > 0 ? ( uint32_t )smaller : 0;
}

//----------------------------------------------------------------//
uint32_t tqglMapFromGLEnum ( uint32_t glEnum ) {
	// Understands blend factors only. GL reuses small numbers between groups, so other enums can
	// come back as a factor: GL_LINES is 1, as GL_ONE is, and would give TQGL_ONE.
	switch ( glEnum ) {
		case GL_ZERO:					return TQGL_ZERO;
		case GL_ONE:					return TQGL_ONE;
		case GL_SRC_COLOR:				return TQGL_SRC_COLOR;
		case GL_ONE_MINUS_SRC_COLOR:	return TQGL_ONE_MINUS_SRC_COLOR;
		case GL_SRC_ALPHA:				return TQGL_SRC_ALPHA;
		case GL_ONE_MINUS_SRC_ALPHA:	return TQGL_ONE_MINUS_SRC_ALPHA;
		case GL_DST_ALPHA:				return TQGL_DST_ALPHA;
		case GL_ONE_MINUS_DST_ALPHA:	return TQGL_ONE_MINUS_DST_ALPHA;
		case GL_DST_COLOR:				return TQGL_DST_COLOR;
		case GL_ONE_MINUS_DST_COLOR:	return TQGL_ONE_MINUS_DST_COLOR;
		case GL_SRC_ALPHA_SATURATE:		return TQGL_SRC_ALPHA_SATURATE;
		default:						return 0;
	}
}

//----------------------------------------------------------------//
void tqglSetFunctions ( const TQGLFunctions& functions ) {
	// Takes effect for each wrapper from its next call. The caps still describe the old functions
	// until tqglInitialize is called again.
	sGL = functions;
}

//================================================================//
// wrappers
//================================================================//

//----------------------------------------------------------------//
void tqglActiveTexture ( uint32_t unit ) {
	// The unit is a plain index, not a TQGL code: GL numbers its units in a row, so 2 gives
	// GL_TEXTURE2. Later tqglBindTexture calls act on the unit chosen here.
	sGL.ActiveTexture ( GL_TEXTURE0 + unit );
}

//----------------------------------------------------------------//
void tqglAttachShader ( uint32_t program, uint32_t shader ) {
	sGL.AttachShader ( program, shader );
}

//----------------------------------------------------------------//
void tqglBindAttribLocation ( uint32_t program, uint32_t index, const char* name ) {
	// GL applies the binding at the next tqglLinkProgram; on a program already linked it changes
	// nothing until then.
	sGL.BindAttribLocation ( program, index, name );
}

//----------------------------------------------------------------//
void tqglBindBuffer ( uint32_t target, uint32_t buffer ) {
	sGL.BindBuffer ( GLValue ( target ), buffer );
}

//----------------------------------------------------------------//
void tqglBindFramebuffer ( uint32_t target, uint32_t frameBuffer ) {
	sGL.BindFramebuffer ( GLValue ( target ), frameBuffer );
}

//----------------------------------------------------------------//
void tqglBindRenderbuffer ( uint32_t renderbuffer ) {
	sGL.BindRenderbuffer ( GL_RENDERBUFFER, renderbuffer );
}

//----------------------------------------------------------------//
void tqglBindTexture ( uint32_t texture ) {
	// Texture uploads and tqglTexParameteri name no texture and work on the one bound here.
	sGL.BindTexture ( GL_TEXTURE_2D, texture );
}

//----------------------------------------------------------------//
void tqglBlendEquation ( uint32_t equation ) {
	sGL.BlendEquation ( GLValue ( equation ));
}

//----------------------------------------------------------------//
void tqglBlendFunc ( uint32_t sourceFactor, uint32_t destFactor ) {
	sGL.BlendFunc ( GLValue ( sourceFactor ), GLValue ( destFactor ));
}

//----------------------------------------------------------------//
void tqglBufferData ( uint32_t target, size_t size, const void* data, uint32_t usage ) {
	// Replaces the whole store of the buffer bound to the target. With null data GL only reserves
	// the size and leaves the contents undefined.
	sGL.BufferData ( GLValue ( target ), ( GLsizeiptr )size, data, GLValue ( usage ));
}

//----------------------------------------------------------------//
uint32_t tqglCheckFramebufferStatus ( uint32_t target ) {
	// The various incomplete states all become 0, so the caller learns that the framebuffer cannot
	// be used but not why.
	return ( sGL.CheckFramebufferStatus ( GLValue ( target )) == GL_FRAMEBUFFER_COMPLETE ) ? TQGL_FRAMEBUFFER_COMPLETE : 0;
}

//----------------------------------------------------------------//
void tqglClear ( uint32_t flags ) {
	// The TQGL flags are translated bit by bit, not through the code table, because several may be
	// set at once. GL applies the scissor rectangle and write masks to clears too: after
	// tqglDepthMask ( false ) the depth buffer is not cleared.
	GLbitfield mask = 0;
	if ( flags & TQGL_CLEAR_COLOR_BUFFER_BIT ) mask |= GL_COLOR_BUFFER_BIT;
	if ( flags & TQGL_CLEAR_DEPTH_BUFFER_BIT ) mask |= GL_DEPTH_BUFFER_BIT;
	if ( flags & TQGL_CLEAR_STENCIL_BUFFER_BIT ) mask |= GL_STENCIL_BUFFER_BIT;
	sGL.Clear ( mask );
}

//----------------------------------------------------------------//
void tqglClearColor ( float red, float green, float blue, float alpha ) {
	sGL.ClearColor ( red, green, blue, alpha );
}

//----------------------------------------------------------------//
void tqglCompileShader ( uint32_t shader ) {
	// Failure is not reported here. It shows in TQGL_SHADER_COMPILE_STATUS through
	// tqglGetShaderiv, with the details in the shader's log.
	sGL.CompileShader ( shader );
}

//----------------------------------------------------------------//
void tqglCompressedTexImage2D ( int level, uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t imageSize, const void* data ) {
	// The 0 is the border, which ES requires. The image size must be exactly what format and
	// dimensions imply, or GL refuses the upload: 64 by 64 at 4 bits a pixel is 2048 bytes.
	sGL.CompressedTexImage2D ( GL_TEXTURE_2D, level, GLValue ( internalFormat ), ( GLsizei )width, ( GLsizei )height, 0, ( GLsizei )imageSize, data );
}

//----------------------------------------------------------------//
uint32_t tqglCreateBuffer () {
	// GL never hands out 0 as a new name, so a 0 left here tells the caller that nothing was
	// created. The other creators built on a Gen call work the same way.
	GLuint buffer = 0;
	sGL.GenBuffers ( 1, &buffer );
	return buffer;
}

//----------------------------------------------------------------//
uint32_t tqglCreateFramebuffer () {
	GLuint frameBuffer = 0;
	sGL.GenFramebuffers ( 1, &frameBuffer );
	return frameBuffer;
}

//----------------------------------------------------------------//
uint32_t tqglCreateProgram () {
	return sGL.CreateProgram ();
}

//----------------------------------------------------------------//
uint32_t tqglCreateRenderbuffer () {
	GLuint renderbuffer = 0;
	sGL.GenRenderbuffers ( 1, &renderbuffer );
	return renderbuffer;
}

//----------------------------------------------------------------//
uint32_t tqglCreateShader ( uint32_t shaderType ) {
	// Returns 0 when GL refuses the type, which includes a code that GLValue maps to 0.
	return sGL.CreateShader ( GLValue ( shaderType ));
}

//----------------------------------------------------------------//
uint32_t tqglCreateTexture () {
	GLuint texture = 0;
	sGL.GenTextures ( 1, &texture );
	return texture;
}

//----------------------------------------------------------------//
void tqglCullFace ( uint32_t mode ) {
	sGL.CullFace ( GLValue ( mode ));
}

//----------------------------------------------------------------//
void tqglDeleteBuffer ( uint32_t buffer ) {
	// GL takes an array of names, and the parameter serves as an array of one. The caller's own
	// variable keeps the old name, which GL may hand out again. Deleting 0 is silently ignored.
	sGL.DeleteBuffers ( 1, &buffer );
}

//----------------------------------------------------------------//
void tqglDeleteFramebuffer ( uint32_t frameBuffer ) {
	sGL.DeleteFramebuffers ( 1, &frameBuffer );
}

//----------------------------------------------------------------//
void tqglDeleteProgram ( uint32_t program ) {
	// A program in use is only marked for deletion and goes once it is no longer current.
	sGL.DeleteProgram ( program );
}

//----------------------------------------------------------------//
void tqglDeleteRenderbuffer ( uint32_t renderbuffer ) {
	sGL.DeleteRenderbuffers ( 1, &renderbuffer );
}

//----------------------------------------------------------------//
void tqglDeleteShader ( uint32_t shader ) {
	// A shader still attached to a program lives on until it is detached or that program is
	// deleted.
	sGL.DeleteShader ( shader );
}

//----------------------------------------------------------------//
void tqglDeleteTexture ( uint32_t texture ) {
	sGL.DeleteTextures ( 1, &texture );
}

//----------------------------------------------------------------//
void tqglDepthFunc ( uint32_t depthFunc ) {
	sGL.DepthFunc ( GLValue ( depthFunc ));
}

//----------------------------------------------------------------//
void tqglDepthMask ( bool flag ) {
	sGL.DepthMask ( flag ? GL_TRUE : GL_FALSE );
}

//----------------------------------------------------------------//
void tqglDisable ( uint32_t cap ) {
	sGL.Disable ( GLValue ( cap ));
}

//----------------------------------------------------------------//
void tqglDisableVertexAttribArray ( uint32_t index ) {
	sGL.DisableVertexAttribArray ( index );
}

//----------------------------------------------------------------//
void tqglDrawArrays ( uint32_t primType, int first, uint32_t count ) {
	// The count is in vertices, not primitives: two separate triangles need 6.
	sGL.DrawArrays ( GLValue ( primType ), first, ( GLsizei )count );
}

//----------------------------------------------------------------//
void tqglDrawElements ( uint32_t primType, uint32_t count, uint32_t indexType, const void* indices ) {
	// With an element array buffer bound, indices is a byte offset into it and not a pointer:
	// starting at the seventh 16-bit index means 12. Without one it points to the indices in
	// client memory.
	sGL.DrawElements ( GLValue ( primType ), ( GLsizei )count, GLValue ( indexType ), indices );
}

//----------------------------------------------------------------//
void tqglEnable ( uint32_t cap ) {
	sGL.Enable ( GLValue ( cap ));
}

//----------------------------------------------------------------//
void tqglEnableVertexAttribArray ( uint32_t index ) {
	sGL.EnableVertexAttribArray ( index );
}

//----------------------------------------------------------------//
void tqglFramebufferRenderbuffer ( uint32_t target, uint32_t attachment, uint32_t renderbuffer ) {
	// Attaches to the framebuffer currently bound to the target, so tqglBindFramebuffer has to
	// come first. Renderbuffer 0 detaches.
	sGL.FramebufferRenderbuffer ( GLValue ( target ), GLValue ( attachment ), GL_RENDERBUFFER, renderbuffer );
}

//----------------------------------------------------------------//
void tqglFramebufferTexture2D ( uint32_t target, uint32_t attachment, uint32_t texture, int level ) {
	sGL.FramebufferTexture2D ( GLValue ( target ), GLValue ( attachment ), GL_TEXTURE_2D, texture, level );
}

//----------------------------------------------------------------//
void tqglGetProgramInfoLog ( uint32_t program, int maxLength, int* length, char* log ) {
	// maxLength counts the terminating null, while the length written back does not.
	// TQGL_PROGRAM_INFO_LOG_LENGTH includes it, so a buffer of that size holds the whole log.
	sGL.GetProgramInfoLog ( program, maxLength, length, log );
}

//----------------------------------------------------------------//
void tqglGetProgramiv ( uint32_t program, uint32_t name, int* params ) {
	sGL.GetProgramiv ( program, GLValue ( name ), params );
}

//----------------------------------------------------------------//
void tqglGetShaderInfoLog ( uint32_t shader, int maxLength, int* length, char* log ) {
	sGL.GetShaderInfoLog ( shader, maxLength, length, log );
}

//----------------------------------------------------------------//
void tqglGetShaderiv ( uint32_t shader, uint32_t name, int* params ) {
	sGL.GetShaderiv ( shader, GLValue ( name ), params );
}

//----------------------------------------------------------------//
int tqglGetUniformLocation ( uint32_t program, const char* name ) {
	// Needs a linked program. The result is -1 for a name that is not an active uniform, including
	// one the shader compiler dropped as unused; setting a uniform at -1 is silently ignored.
	return sGL.GetUniformLocation ( program, name );
}

//----------------------------------------------------------------//
void tqglLineWidth ( float width ) {
	sGL.LineWidth ( width );
}

//----------------------------------------------------------------//
void tqglLinkProgram ( uint32_t program ) {
	// A successful link resets the program's uniforms to 0 and may move their locations, so both
	// must be set up again. Success is read from TQGL_PROGRAM_LINK_STATUS.
	sGL.LinkProgram ( program );
}

//----------------------------------------------------------------//
void tqglReadPixels ( int x, int y, uint32_t width, uint32_t height, void* data ) {
	// The data must have room for width * height * 4 bytes, 24 for a 3 by 2 area. Rows come bottom
	// first, and four-byte pixels need no padding at GL's default pack alignment of 4.
	sGL.ReadPixels ( x, y, ( GLsizei )width, ( GLsizei )height, GL_RGBA, GL_UNSIGNED_BYTE, data );
}

//----------------------------------------------------------------//
void tqglRenderbufferStorage ( uint32_t internalFormat, uint32_t width, uint32_t height ) {
	// Gives storage to the bound renderbuffer and discards what it held before.
	sGL.RenderbufferStorage ( GL_RENDERBUFFER, GLValue ( internalFormat ), ( GLsizei )width, ( GLsizei )height );
}

//----------------------------------------------------------------//
void tqglScissor ( int x, int y, uint32_t width, uint32_t height ) {
	// The origin is the lower left corner of the target, and the rectangle has no effect until
	// TQGL_SCISSOR_TEST is enabled.
	sGL.Scissor ( x, y, ( GLsizei )width, ( GLsizei )height );
}

//----------------------------------------------------------------//
void tqglShaderSource ( uint32_t shader, int count, const char* const* string, const int* length ) {
	// A null length array means that each string ends at its null character. GL copies the text,
	// so the caller may free it afterwards.
	sGL.ShaderSource ( shader, count, string, length );
}

//----------------------------------------------------------------//
// Rows of any width are tightly packed, so unpacking is byte-aligned.
void tqglTexImage2D ( int level, uint32_t internalFormat, uint32_t width, uint32_t height, uint32_t format, uint32_t type, const void* data ) {
	// At GL's default alignment of 4, a 3 pixel wide RGB image would be read with 12 bytes a row
	// where the data has 9, slanting the picture and reading past its end.
	sGL.PixelStorei ( GL_UNPACK_ALIGNMENT, 1 );
	sGL.TexImage2D ( GL_TEXTURE_2D, level, ( GLint )GLValue ( internalFormat ), ( GLsizei )width, ( GLsizei )height, 0, GLValue ( format ), GLValue ( type ), data );
}

//----------------------------------------------------------------//
void tqglTexParameteri ( uint32_t name, uint32_t param ) {
	// The value goes through the code table as well, so only TQGL filter and wrap codes work here,
	// not plain numbers. GL's default minifying filter uses mipmaps, so a texture without them
	// cannot be sampled until that filter is changed.
	sGL.TexParameteri ( GL_TEXTURE_2D, GLValue ( name ), ( GLint )GLValue ( param ));
}

//----------------------------------------------------------------//
void tqglTexSubImage2D ( int level, int xOffset, int yOffset, uint32_t width, uint32_t height, uint32_t format, uint32_t type, const void* data ) {
	// The alignment belongs to the context and not to the texture, so it is set again in case
	// other code changed it since the last upload.
	sGL.PixelStorei ( GL_UNPACK_ALIGNMENT, 1 );
	sGL.TexSubImage2D ( GL_TEXTURE_2D, level, xOffset, yOffset, ( GLsizei )width, ( GLsizei )height, GLValue ( format ), GLValue ( type ), data );
}

//----------------------------------------------------------------//
void tqglUniform1f ( int location, float value ) {
	// Uniforms go to the program in use, which is why none is passed: call tqglUseProgram first.
	sGL.Uniform1f ( location, value );
}

//----------------------------------------------------------------//
void tqglUniform1i ( int location, int value ) {
	// For a sampler the value is the unit index given to tqglActiveTexture, not a texture name.
	sGL.Uniform1i ( location, value );
}

//----------------------------------------------------------------//
void tqglUniform4fv ( int location, int count, const float* value ) {
	// The count is in vectors of four, so 2 reads 8 floats.
	sGL.Uniform4fv ( location, count, value );
}

//----------------------------------------------------------------//
void tqglUniformMatrix4fv ( int location, int count, bool transpose, const float* value ) {
	// ES 2 accepts only false for transpose, so matrices must arrive column by column, 16 floats
	// each.
	sGL.UniformMatrix4fv ( location, count, transpose ? GL_TRUE : GL_FALSE, value );
}

//----------------------------------------------------------------//
void tqglUseProgram ( uint32_t program ) {
	sGL.UseProgram ( program );
}

//----------------------------------------------------------------//
void tqglVertexAttribPointer ( uint32_t index, int size, uint32_t type, bool normalized, int stride, const void* pointer ) {
	// GL remembers the array buffer bound at this moment, and pointer is then a byte offset into
	// it. Normalized integers are scaled, so an unsigned byte of 255 reaches the shader as 1.0. A
	// stride of 0 means tightly packed.
	sGL.VertexAttribPointer ( index, size, GLValue ( type ), normalized ? GL_TRUE : GL_FALSE, stride, pointer );
}

//----------------------------------------------------------------//
void tqglViewport ( int x, int y, uint32_t width, uint32_t height ) {
	// GL silently clamps a size above its limits; TQGL_CAPS_MAX_VIEWPORT_SIZE tells how large a
	// square fits.
	sGL.Viewport ( x, y, ( GLsizei )width, ( GLsizei )height );
}
