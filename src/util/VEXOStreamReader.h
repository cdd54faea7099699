// VEXOStreamReader: decodes another Lua stream, base64 or deflate, while a
// script reads from it.
#pragma once

#include "foundation/TQDeflateReader.h"
#include "foundation/TQStreamReader.h"
#include "util/VEXOStreamCoder.h"

class VEXOStreamReader : public VEXOStreamCoder < TQStreamReader > {
public:
	static const int DEFAULT_WBITS = TQDeflateReader::DEFAULT_WBITS;

	//----------------------------------------------------------------//
					VEXOStreamReader	();
					~VEXOStreamReader	() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOStreamReader"; }

private:
	static int		_openBase64			( lua_State* L );
	static int		_openDeflate		( lua_State* L );
};
