// VEXOFileStream: a Lua stream over a file of the virtual file system, so
// files inside mounted archives read like any other.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/STLString.h"
#include "foundation/TQFileStream.h"
#include "util/VEXOStream.h"

class VEXOFileStream : public VEXOStream {
	VEXO_LUA_CLASS
public:
	enum {
		APPEND				= TQFileStream::APPEND,
		READ				= TQFileStream::READ,
		READ_WRITE			= TQFileStream::READ_WRITE,
		READ_WRITE_AFFIRM	= TQFileStream::READ_WRITE_AFFIRM,
		READ_WRITE_NEW		= TQFileStream::READ_WRITE_NEW,
		WRITE				= TQFileStream::WRITE,
	};

	//----------------------------------------------------------------//
					VEXOFileStream		();
					~VEXOFileStream		() override;

	// False when nothing was open or bytes written did not all reach the
	// file, which is then logged, with the script's trace when L is given.
	bool			Close				( lua_State* L = nullptr );
	// The stream stays attached to the file stream even when the file could
	// not be opened: it then reads and writes nothing. Why an existing file
	// was refused (a FIFO, a folder) is logged, with the trace when L is given.
	bool			Open				( const char* fileName, uint32_t mode, lua_State* L = nullptr );

private:
	TQFileStream	mFileStream;
	STLString		mFileName;
};
