// VEXOStreamWriter: encodes what a script writes into another Lua stream, as
// base64 text or deflate data. The encoding is complete in the destination
// only once the writer is closed.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQDeflateWriter.h"
#include "foundation/TQStreamWriter.h"
#include "util/VEXOStreamCoder.h"

class VEXOStreamWriter : public VEXOStreamCoder < TQStreamWriter > {
	VEXO_LUA_CLASS
public:
	static const int DEFAULT_LEVEL = TQDeflateWriter::DEFAULT_LEVEL;
	static const int DEFAULT_WBITS = TQDeflateWriter::DEFAULT_WBITS;

	//----------------------------------------------------------------//
					VEXOStreamWriter	();
					~VEXOStreamWriter	() override;
};
