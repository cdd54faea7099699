// VEXOStreamWriter: encodes what a script writes into another Lua stream, as
// base64 text or deflate data. The encoding is complete in the destination
// only once the writer is closed.
#pragma once

#include "foundation/TQDeflateWriter.h"
#include "foundation/TQStreamWriter.h"
#include "util/VEXOStreamCoder.h"

class VEXOStreamWriter : public VEXOStreamCoder < TQStreamWriter > {
public:
	static const int DEFAULT_LEVEL = TQDeflateWriter::DEFAULT_LEVEL;
	static const int DEFAULT_WBITS = TQDeflateWriter::DEFAULT_WBITS;

	//----------------------------------------------------------------//
					VEXOStreamWriter	();
					~VEXOStreamWriter	() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOStreamWriter"; }

private:
	static int		_openBase64			( lua_State* L );
	static int		_openDeflate		( lua_State* L );
};
