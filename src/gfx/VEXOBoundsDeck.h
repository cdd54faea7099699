// VEXOBoundsDeck: bounds only. Set as another deck's bounds deck, it gives
// that deck's items the boxes props cull and hit-test with, through a table
// that maps item numbers to boxes.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQLeanArray.h"
#include "gfx/VEXODeck.h"

class VEXOBoundsDeck : public VEXODeck {
public:

	//----------------------------------------------------------------//
					VEXOBoundsDeck		();
					~VEXOBoundsDeck		() override;

	TQBox			ComputeMaxBounds	() override;
	TQBox			GetItemBounds		( uint32_t item ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOBoundsDeck > >(); }
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOBoundsDeck"; }

private:
	TQLeanArray < TQBox >		mBoundsArray;
	TQLeanArray < uint32_t >	mIndexMap;	// entry i: the box of item i + 1

	static int		_reserveBounds		( lua_State* L );
	static int		_reserveIndices		( lua_State* L );
	static int		_setBounds			( lua_State* L );
	static int		_setIndex			( lua_State* L );
};
