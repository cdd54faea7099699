// VEXOGlyphCacheBase: the colour format of new pages, the caches' one Lua method.
#include "gfx/text/VEXOGlyphCacheBase.h"

#include "core/VEXOLuaBinding.h"
#include "gfx/image/VEXOImage.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_BASE ( VEXOGlyphCacheBase, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// cache:setColorFormat ( [ colorFmt ] ): a value that names no format
	// would leave every later page without an image, its glyphs undrawn.
	static int _setColorFormat ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGlyphCacheBase, "Un" )
		uint32_t colorFmt = 0;
		if ( !VEXOImage::ReadColorFormat ( state, 2, colorFmt, TQColor::COLOR_FMT_A_8 )) return 0;
		self->mColorFormat = colorFmt;
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setColorFormat", _setColorFormat ),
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
