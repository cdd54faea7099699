// VXHCore: the host's entry points into the engine core: engine contexts, the
// current context's Lua state, the working directory and running scripts.
// Entry points that need a current context do nothing (or return null)
// without one.
#pragma once

struct lua_State;

// Data types of VXHLuaRunData.
enum {
	VXH_LUA_DATA_CHUNK		= 0,	// source text or a precompiled chunk of the given size
	VXH_LUA_DATA_STRING		= 1,	// zero-terminated source text
};

// Compression of VXHLuaRunData.
enum {
	VXH_LUA_DATA_RAW		= 0,
	VXH_LUA_DATA_DEFLATED	= 2,	// raw deflate, no zlib or gzip wrapper
};

int			VXHContextCreate			();
void		VXHContextDelete			( int id );
lua_State*	VXHContextGetLuaState		();
void		VXHContextSetCurrent		( int id );
void		VXHContextSetUserData		( void* userData );
void		VXHCoreFinalize				();
int			VXHFileSetWorkingDirectory	( const char* path );
void		VXHLuaRunData				( const void* data, unsigned int size, int dataType, int compression );
void		VXHLuaRunScript				( const char* fileName );
