// VEXOJsonParser: converts between Lua tables and JSON text for scripts, with
// a sentinel standing for JSON null both ways.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaBinding.h"

class VEXOJsonParser : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	// Tables nested deeper are refused when encoding: the JSON reader refuses
	// the same depth, and each level costs the writer a call on the C stack.
	static const int MAX_DEPTH = 2048;

	//----------------------------------------------------------------//
					VEXOJsonParser		();
					~VEXOJsonParser		() override;
};
