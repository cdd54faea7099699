// VEXOMultiTexture: drawing state that binds several textures at once, one
// per texture unit from unit 0, for shaders that sample more than one.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "gfx/device/VEXOGfxState.h"

#include <vector>

class VEXOTextureBase;

class VEXOMultiTexture : public VEXOGfxState {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOMultiTexture	();
					~VEXOMultiTexture	() override;

	VEXOTextureBase* GetTexture			( uint32_t index ) const;
	// Binds the leading filled slots to units 0, 1, ...; the first empty
	// slot ends the list.
	bool			LoadGfxState		( VEXOGfxDevice& device ) override;
	// Empties the table and makes count slots; false, with the table as it
	// was, when the storage cannot be had.
	bool			Reserve				( uint32_t count );
	// Nothing when index is beyond the table.
	void			SetTexture			( uint32_t index, VEXOTextureBase* texture );

private:
	TQLeanArray < VEXOTextureBase* > mTextures;
	// Textures of slot tables that Reserve replaced: still retained, since a
	// draw may have them bound, until the multi-texture goes.
	std::vector < VEXOTextureBase* > mRetired;
};
