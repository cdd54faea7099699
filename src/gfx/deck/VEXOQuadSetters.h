// VEXOQuadSetters: the Lua setters every quad-drawing deck has, one row group
// its block adds from its AddToInterface: setQuad, setRect, setUVQuad and
// setUVRect set the corners or UV points of one quad from eight numbers or
// from a rect; transform and transformUV move all of them by a transform's
// local-to-world matrix. New corners dirty the deck's bounds.
//
// DECK gives its quads through GetQuadCount ( uvs ) and GetQuad ( index,
// uvs ), index from 0. With INDEXED a setter's first argument is the quad's
// 1-based index, logged past the count; without, the setters set quad 0.
#pragma once

#include "core/VEXOLuaBinding.h"

template < typename DECK, bool INDEXED >
class VEXOQuadSetters {
public:

	// Adds the setters to the interface table on top of the stack:
	// deck:setQuad ( [ index, ] x0, y0, x1, y1, x2, y2, x3, y3 )
	// deck:setRect ( [ index, ] xMin, yMin, xMax, yMax )
	// deck:setUVQuad ( [ index, ] u0, v0, u1, v1, u2, v2, u3, v3 )
	// deck:setUVRect ( [ index, ] uMin, vMin, uMax, vMax )
	// deck:transform ( transform )
	// deck:transformUV ( transform )
	static void		AddMethods				( VEXOLuaState& state );

private:

	// The handlers, in VEXOQuadSetters.cpp, made there for each deck.
	template < bool UVS, bool FROM_RECT >
	static int		Set						( lua_State* L );
	template < bool UVS >
	static int		TransformAll			( lua_State* L );
};
