// VEXOGlyphCacheBase: the colour format of new pages, the caches' one Lua method.
#include "gfx/VEXOGlyphCacheBase.h"

#include "core/VEXOLuaBinding.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_BASE ( VEXOGlyphCacheBase, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// cache:setColorFormat ( [ format ] )
	static int _setColorFormat ( lua_State* L ) {
		// The lower-case n lets the format be left out, in which case 0 is stored. The number is
		// kept as given: it is not compared with known formats here, and no existing page is
		// touched.
		VEXO_LUA_SETUP ( VEXOGlyphCacheBase, "Un" )
		self->mColorFormat = state.GetValue < uint32_t >( 2, 0 );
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

	// Runs before the constructor body of a derived cache, so that class can still set its own
	// type afterwards.
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOGlyphCacheBase::~VEXOGlyphCacheBase () {
}
