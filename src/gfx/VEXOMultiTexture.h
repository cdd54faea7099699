// VEXOMultiTexture: drawing state that binds several textures at once, one
// per texture unit from unit 0, for shaders that sample more than one.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQLeanArray.h"
#include "gfx/VEXOGfxState.h"

#include <vector>

class VEXOTextureBase;

class VEXOMultiTexture : public VEXOGfxState {
public:

	//----------------------------------------------------------------//
					VEXOMultiTexture	();
					~VEXOMultiTexture	() override;

	VEXOTextureBase* GetTexture			( uint32_t index ) const;
	// Binds the leading filled slots to units 0, 1, ...; the first empty
	// slot ends the list.
	bool			LoadGfxState		() override;
	// Empties the table and makes count slots; false, with the table as it
	// was, when the storage cannot be had.
	bool			Reserve				( uint32_t count );
	// Nothing when index is beyond the table.
	void			SetTexture			( uint32_t index, VEXOTextureBase* texture );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOMultiTexture > >(); }
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOMultiTexture"; }

private:
	TQLeanArray < VEXOTextureBase* > mTextures;
	// Textures of slot tables that Reserve replaced: still retained, since a
	// draw may have them bound, until the multi-texture goes.
	std::vector < VEXOTextureBase* > mRetired;

	static int		_reserve			( lua_State* L );
	static int		_setTexture			( lua_State* L );
};
