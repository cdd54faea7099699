// VEXOGlyphCacheBase: the colour format of new pages, the caches' one Lua method.
#include "gfx/text/VEXOGlyphCacheBase.h"

#include "core/VEXOLuaBinding.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_BASE ( VEXOGlyphCacheBase, VEXOLuaObject ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Set < &VEXOGlyphCacheBase::mColorFormat >( "setColorFormat", 0 ),
	};
};

//================================================================//
// VEXOGlyphCacheBase
//================================================================//

//----------------------------------------------------------------//
VEXOGlyphCacheBase::VEXOGlyphCacheBase () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOGlyphCacheBase::~VEXOGlyphCacheBase () {
}
