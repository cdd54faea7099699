// VEXOGlyphCacheBase: the colour format of new pages, the caches' one Lua method.
#include "gfx/VEXOGlyphCacheBase.h"

#include "core/VEXOLuaSetup.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// cache:setColorFormat ( [ format ] )
int VEXOGlyphCacheBase::_setColorFormat ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGlyphCacheBase, "Un" )
	self->mColorFormat = state.GetValue < uint32_t >( 2, 0 );
	return 0;
}

//================================================================//
// VEXOGlyphCacheBase
//================================================================//

//----------------------------------------------------------------//
void VEXOGlyphCacheBase::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "setColorFormat",		_setColorFormat },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOGlyphCacheBase::VEXOGlyphCacheBase () {

	this->SetType < VEXOGlyphCacheBase, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOGlyphCacheBase::~VEXOGlyphCacheBase () {
}
