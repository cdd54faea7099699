// VEXOJsonParser: converts between Lua tables and JSON text for scripts, with
// a sentinel standing for JSON null both ways.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaSingletonClass.h"

class VEXOJsonParser : public virtual VEXOLuaObject {
public:

	// Tables nested deeper are refused when encoding: the JSON reader refuses
	// the same depth, and each level costs the writer a call on the C stack.
	static const int MAX_DEPTH = 2048;

	//----------------------------------------------------------------//
					VEXOJsonParser		();
					~VEXOJsonParser		() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaSingletonClass < VEXOJsonParser > >(); }
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOJsonParser"; }

private:
	static int		_decode				( lua_State* L );
	static int		_encode				( lua_State* L );
};
