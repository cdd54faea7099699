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

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaSetup.h"
#include "gfx/VEXOQuadBrush.h"

template < typename DECK, bool INDEXED >
class VEXOQuadSetters {
public:

	// deck:setQuad ( [ index, ] x0, y0, x1, y1, x2, y2, x3, y3 )
	static constexpr VEXOLuaRow SetQuad ( const char* name ) { return Row ( name, &Set < false, false >); }
	// deck:setRect ( [ index, ] xMin, yMin, xMax, yMax )
	static constexpr VEXOLuaRow SetRect ( const char* name ) { return Row ( name, &Set < false, true >); }
	// deck:setUVQuad ( [ index, ] u0, v0, u1, v1, u2, v2, u3, v3 )
	static constexpr VEXOLuaRow SetUVQuad ( const char* name ) { return Row ( name, &Set < true, false >); }
	// deck:setUVRect ( [ index, ] uMin, vMin, uMax, vMax )
	static constexpr VEXOLuaRow SetUVRect ( const char* name ) { return Row ( name, &Set < true, true >); }
	// deck:transform ( transform )
	static constexpr VEXOLuaRow Transform ( const char* name ) { return Row ( name, &TransformAll < false >); }
	// deck:transformUV ( transform )
	static constexpr VEXOLuaRow TransformUV ( const char* name ) { return Row ( name, &TransformAll < true >); }

private:

	//----------------------------------------------------------------//
	static constexpr VEXOLuaRow Row ( const char* name, lua_CFunction function ) {
		VEXOLuaRow row;
		row.mName = name;
		row.mFunction = function;
		return row;
	}

	//----------------------------------------------------------------//
	template < bool UVS, bool FROM_RECT >
	static int Set ( lua_State* L ) {
		constexpr const char* SIGNATURE = INDEXED ? ( FROM_RECT ? "UNNNNN" : "UNNNNNNNNN" ) : ( FROM_RECT ? "UNNNN" : "UNNNNNNNN" );
		VEXO_LUA_SETUP ( DECK, SIGNATURE )

		uint32_t index = 0;
		if constexpr ( INDEXED ) {
			index = state.GetValue < uint32_t >( 2, 1 ) - 1;
			if ( !VEXOLogMgr::CheckIndex ( index, self->GetQuadCount ( UVS ), L )) return 0;
		}
		self->GetQuad ( index, UVS ) = VEXOQuadBrush::GetLuaQuad ( state, INDEXED ? 3 : 2, FROM_RECT );
		if ( !UVS ) {
			self->SetBoundsDirty ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	template < bool UVS >
	static int TransformAll ( lua_State* L ) {
		VEXO_LUA_SETUP ( DECK, "UU" )

		TQMetaAffine3D < float > mtx;
		if ( !VEXOQuadBrush::GetLuaTransform ( state, 2, mtx )) return 0;

		uint32_t count = self->GetQuadCount ( UVS );
		for ( uint32_t i = 0; i < count; ++i ) {
			self->GetQuad ( i, UVS ).Transform ( mtx );
		}
		if ( !UVS ) {
			self->SetBoundsDirty ();
		}
		return 0;
	}
};
