// VEXOQuadBrushSetters: the Lua setters of a deck that draws one quad brush
// (a quad, a tile deck): the brush's corners and UV points from a quad, a
// rect or a transform. BRUSH names the deck's brush; new corners dirty the
// deck's bounds.
#pragma once

#include "core/VEXOLuaSetup.h"
#include "gfx/VEXOQuadBrush.h"

template < typename DECK, VEXOQuadBrush DECK::*BRUSH >
class VEXOQuadBrushSetters {
public:

	// deck:setQuad ( x0, y0, x1, y1, x2, y2, x3, y3 )
	static int _setQuad ( lua_State* L ) { return Set ( L, "UNNNNNNNN", false, false ); }
	// deck:setRect ( xMin, yMin, xMax, yMax )
	static int _setRect ( lua_State* L ) { return Set ( L, "UNNNN", false, true ); }
	// deck:setUVQuad ( x0, y0, x1, y1, x2, y2, x3, y3 )
	static int _setUVQuad ( lua_State* L ) { return Set ( L, "UNNNNNNNN", true, false ); }
	// deck:setUVRect ( uMin, vMin, uMax, vMax )
	static int _setUVRect ( lua_State* L ) { return Set ( L, "UNNNN", true, true ); }
	// deck:transform ( transform )
	static int _transform ( lua_State* L ) { return Transform ( L, false ); }
	// deck:transformUV ( transform )
	static int _transformUV ( lua_State* L ) { return Transform ( L, true ); }

private:

	static int Set ( lua_State* L, const char* signature, bool uvs, bool fromRect ) {
		VEXO_LUA_SETUP ( DECK, signature )

		( self->*BRUSH ).SetLua ( state, 2, uvs, fromRect );
		if ( !uvs ) {
			self->SetBoundsDirty ();
		}
		return 0;
	}

	static int Transform ( lua_State* L, bool uvs ) {
		VEXO_LUA_SETUP ( DECK, "UU" )

		TQMetaAffine3D < float > mtx;
		if ( !VEXOQuadBrush::GetLuaTransform ( state, 2, mtx )) return 0;
		if ( uvs ) {
			( self->*BRUSH ).TransformUVs ( mtx );
		}
		else {
			( self->*BRUSH ).TransformVerts ( mtx );
			self->SetBoundsDirty ();
		}
		return 0;
	}
};
