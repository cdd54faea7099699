// VEXOQuadSetters: the rows of the Lua setters every quad-drawing deck has,
// for its block: setQuad, setRect, setUVQuad and setUVRect set the corners
// or UV points of one quad from eight numbers or from a rect; transform and
// transformUV move all of them by a transform's local-to-world matrix. New
// corners dirty the deck's bounds.
//
// DECK gives its quads through GetQuadCount ( uvs ) and GetQuad ( index,
// uvs ), index from 0. With INDEXED a setter's first argument is the quad's
// 1-based index, logged past the count; without, the setters set quad 0.
#pragma once

#include "core/VEXOLuaBinding.h"

template < typename DECK, bool INDEXED >
class VEXOQuadSetters {
public:

	// deck:setQuad ( [ index, ] x0, y0, x1, y1, x2, y2, x3, y3 )
	static constexpr VEXOLuaRow SetQuad ( const char* name ) { return VEXOLuaRow { name, &SetQuadHandler }; }
	// deck:setRect ( [ index, ] xMin, yMin, xMax, yMax )
	static constexpr VEXOLuaRow SetRect ( const char* name ) { return VEXOLuaRow { name, &SetRectHandler }; }
	// deck:setUVQuad ( [ index, ] u0, v0, u1, v1, u2, v2, u3, v3 )
	static constexpr VEXOLuaRow SetUVQuad ( const char* name ) { return VEXOLuaRow { name, &SetUVQuadHandler }; }
	// deck:setUVRect ( [ index, ] uMin, vMin, uMax, vMax )
	static constexpr VEXOLuaRow SetUVRect ( const char* name ) { return VEXOLuaRow { name, &SetUVRectHandler }; }
	// deck:transform ( transform )
	static constexpr VEXOLuaRow Transform ( const char* name ) { return VEXOLuaRow { name, &TransformHandler }; }
	// deck:transformUV ( transform )
	static constexpr VEXOLuaRow TransformUV ( const char* name ) { return VEXOLuaRow { name, &TransformUVHandler }; }

private:

	// The handlers, in VEXOQuadSetters.cpp, made there for each deck.
	static int		SetQuadHandler			( lua_State* L );
	static int		SetRectHandler			( lua_State* L );
	static int		SetUVQuadHandler		( lua_State* L );
	static int		SetUVRectHandler		( lua_State* L );
	static int		TransformHandler		( lua_State* L );
	static int		TransformUVHandler		( lua_State* L );

	template < bool UVS, bool FROM_RECT >
	static int		Set						( lua_State* L );
	template < bool UVS >
	static int		TransformAll			( lua_State* L );
};
