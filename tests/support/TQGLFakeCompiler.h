// TQGLFakeCompiler: the shader compiler of a recorded GL context. Shaders
// compile and link unless a test says otherwise, names count up, the info
// log is one line, and a uniform's location is its name's length. Install
// puts it in a recorder's call table (the recorder's Install makes it live).
#pragma once

#include "foundation/TQGLFunctions.h"

#include <cstring>

struct TQGLFakeCompiler {
	static inline bool sCompiles = true;
	static inline bool sLinks = true;
	static inline GLuint sNextName = 1;

	static GLuint GL_APIENTRY Create ( GLenum ) { return sNextName++; }
	static GLuint GL_APIENTRY CreateProgram () { return sNextName++; }
	static void GL_APIENTRY ShaderStatus ( GLuint, GLenum name, GLint* value ) {
		*value = ( name == GL_COMPILE_STATUS ) ? sCompiles : 64;
	}
	static void GL_APIENTRY ProgramStatus ( GLuint, GLenum name, GLint* value ) {
		*value = ( name == GL_LINK_STATUS ) ? sLinks : 64;
	}
	static void GL_APIENTRY InfoLog ( GLuint, GLsizei size, GLsizei*, GLchar* log ) {
		strncpy ( log, "0:1: bad token", ( size_t )size );
		log [ size - 1 ] = 0;
	}
	static GLint GL_APIENTRY Location ( GLuint, const GLchar* name ) { return ( GLint )strlen ( name ); }

	static void Install ( TQGLFunctions& gl ) {
		sCompiles = true;
		sLinks = true;
		gl.CreateShader = &Create;
		gl.CreateProgram = &CreateProgram;
		gl.GetShaderiv = &ShaderStatus;
		gl.GetProgramiv = &ProgramStatus;
		gl.GetShaderInfoLog = &InfoLog;
		gl.GetProgramInfoLog = &InfoLog;
		gl.GetUniformLocation = &Location;
	}
};
