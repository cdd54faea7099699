// TQGLFunctions: the table of OpenGL ES entry points the GL call layer goes
// through. The system table calls the real library; tests install their own
// to record calls without a GPU.
#pragma once

#include <GLES2/gl2.h>

// Every GL function the engine calls: X ( name without "gl", result, parameters ).
#define TQGL_FUNCTION_LIST(X) \
	X ( ActiveTexture, void, ( GLenum texture )) \
	X ( AttachShader, void, ( GLuint program, GLuint shader )) \
	X ( BindAttribLocation, void, ( GLuint program, GLuint index, const GLchar* name )) \
	X ( BindBuffer, void, ( GLenum target, GLuint buffer )) \
	X ( BindFramebuffer, void, ( GLenum target, GLuint framebuffer )) \
	X ( BindRenderbuffer, void, ( GLenum target, GLuint renderbuffer )) \
	X ( BindTexture, void, ( GLenum target, GLuint texture )) \
	X ( BlendEquation, void, ( GLenum mode )) \
	X ( BlendFunc, void, ( GLenum sfactor, GLenum dfactor )) \
	X ( BufferData, void, ( GLenum target, GLsizeiptr size, const void* data, GLenum usage )) \
	X ( CheckFramebufferStatus, GLenum, ( GLenum target )) \
	X ( Clear, void, ( GLbitfield mask )) \
	X ( ClearColor, void, ( GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha )) \
	X ( CompileShader, void, ( GLuint shader )) \
	X ( CompressedTexImage2D, void, ( GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void* data )) \
	X ( CreateProgram, GLuint, ( void )) \
	X ( CreateShader, GLuint, ( GLenum type )) \
	X ( CullFace, void, ( GLenum mode )) \
	X ( DeleteBuffers, void, ( GLsizei n, const GLuint* buffers )) \
	X ( DeleteFramebuffers, void, ( GLsizei n, const GLuint* framebuffers )) \
	X ( DeleteProgram, void, ( GLuint program )) \
	X ( DeleteRenderbuffers, void, ( GLsizei n, const GLuint* renderbuffers )) \
	X ( DeleteShader, void, ( GLuint shader )) \
	X ( DeleteTextures, void, ( GLsizei n, const GLuint* textures )) \
	X ( DepthFunc, void, ( GLenum func )) \
	X ( DepthMask, void, ( GLboolean flag )) \
	X ( Disable, void, ( GLenum cap )) \
	X ( DisableVertexAttribArray, void, ( GLuint index )) \
	X ( DrawArrays, void, ( GLenum mode, GLint first, GLsizei count )) \
	X ( DrawElements, void, ( GLenum mode, GLsizei count, GLenum type, const void* indices )) \
	X ( Enable, void, ( GLenum cap )) \
	X ( EnableVertexAttribArray, void, ( GLuint index )) \
	X ( FramebufferRenderbuffer, void, ( GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer )) \
	X ( FramebufferTexture2D, void, ( GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level )) \
	X ( GenBuffers, void, ( GLsizei n, GLuint* buffers )) \
	X ( GenFramebuffers, void, ( GLsizei n, GLuint* framebuffers )) \
	X ( GenRenderbuffers, void, ( GLsizei n, GLuint* renderbuffers )) \
	X ( GenTextures, void, ( GLsizei n, GLuint* textures )) \
	X ( GetError, GLenum, ( void )) \
	X ( GetIntegerv, void, ( GLenum pname, GLint* data )) \
	X ( GetProgramInfoLog, void, ( GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog )) \
	X ( GetProgramiv, void, ( GLuint program, GLenum pname, GLint* params )) \
	X ( GetShaderInfoLog, void, ( GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog )) \
	X ( GetShaderiv, void, ( GLuint shader, GLenum pname, GLint* params )) \
	X ( GetString, const GLubyte*, ( GLenum name )) \
	X ( GetUniformLocation, GLint, ( GLuint program, const GLchar* name )) \
	X ( LineWidth, void, ( GLfloat width )) \
	X ( LinkProgram, void, ( GLuint program )) \
	X ( PixelStorei, void, ( GLenum pname, GLint param )) \
	X ( ReadPixels, void, ( GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels )) \
	X ( RenderbufferStorage, void, ( GLenum target, GLenum internalformat, GLsizei width, GLsizei height )) \
	X ( Scissor, void, ( GLint x, GLint y, GLsizei width, GLsizei height )) \
	X ( ShaderSource, void, ( GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length )) \
	X ( TexImage2D, void, ( GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels )) \
	X ( TexParameteri, void, ( GLenum target, GLenum pname, GLint param )) \
	X ( TexSubImage2D, void, ( GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels )) \
	X ( Uniform1f, void, ( GLint location, GLfloat v0 )) \
	X ( Uniform1i, void, ( GLint location, GLint v0 )) \
	X ( Uniform4fv, void, ( GLint location, GLsizei count, const GLfloat* value )) \
	X ( UniformMatrix4fv, void, ( GLint location, GLsizei count, GLboolean transpose, const GLfloat* value )) \
	X ( UseProgram, void, ( GLuint program )) \
	X ( VertexAttribPointer, void, ( GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer )) \
	X ( Viewport, void, ( GLint x, GLint y, GLsizei width, GLsizei height ))

// Holds one plain function pointer for each row of the list above, so copying a table copies only
// addresses, and callers can save one, swap it and put it back, as the GL thread does with the
// table it replaces. There is no constructor: a local table starts with indeterminate pointers,
// and whoever builds one must fill every slot before a call goes through it. System and the
// recording table do this by expanding the same list, so a new row gains its slot, its library
// address and a default recorder together.
class TQGLFunctions {
public:

	// Turns one row into one pointer member: X ( Clear, void, ( GLbitfield mask )) becomes void (
	// GL_APIENTRY *Clear ) ( GLbitfield mask ). The parameters come with their own parentheses,
	// which keeps their commas from splitting the macro argument, and the semicolon is here
	// because the rows have no separator. Without the parentheses around *name, this would declare
	// a member function returning a pointer. GL_APIENTRY carries the platform's calling convention
	// and is part of the pointer type that the recorders are matched against.
	#define TQGL_DECLARE_ENTRY(name, result, params) result ( GL_APIENTRY *name ) params;
	// The slots have to be public, non-static members with exact types, since the recording code
	// takes their addresses as template arguments and derives each default recorder from the
	// slot's type. Clear returns void and takes a number, so its recorder returns once the call is
	// queued; CheckFramebufferStatus returns a GLenum, so its recorder waits for the answer.
	// Changing a result or parameter in the list can therefore change whether the caller blocks,
	// as well as the signature.
	TQGL_FUNCTION_LIST ( TQGL_DECLARE_ENTRY )
	#undef TQGL_DECLARE_ENTRY

	// The entry points of the OpenGL ES library the engine links.
	static TQGLFunctions	System		();
};
