// VEXOStreamReader: decodes another Lua stream, base64 or deflate, while a
// script reads from it.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQDeflateReader.h"
#include "foundation/TQStreamReader.h"
#include "util/VEXOStreamCoder.h"

class VEXOStreamReader : public VEXOStreamCoder < TQStreamReader > {
	VEXO_LUA_CLASS
public:
	static const int DEFAULT_WBITS = TQDeflateReader::DEFAULT_WBITS;

	//----------------------------------------------------------------//
					VEXOStreamReader	();
					~VEXOStreamReader	() override;
};
