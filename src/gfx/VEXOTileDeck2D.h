// VEXOTileDeck2D: one texture cut into a regular grid of tiles; item n is
// the n-th cell, drawn on one shared quad. Its layout is a grid space, so
// scripts describe tiles with the same settings as a map grid.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "gfx/VEXODeck.h"
#include "gfx/VEXOGridSpace.h"
#include "gfx/VEXOQuadBrush.h"

class VEXOTileDeck2D : public VEXODeck, public VEXOGridSpace {
public:

	//----------------------------------------------------------------//
					VEXOTileDeck2D		();
					~VEXOTileDeck2D		() override;

	TQBox			ComputeMaxBounds	() override;
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	TQBox			GetItemBounds		( uint32_t item ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOTileDeck2D > >(); }
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;
	const char*		TypeName			() const override { return "VEXOTileDeck2D"; }

private:
	// UVs in tile units: (0, 0) is the tile's centre, +0.5 in v its minimum v.
	VEXOQuadBrush	mQuad;

	static int		_setSize			( lua_State* L );
};
