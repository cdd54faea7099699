// VEXOQuadSetters: the quad setters' handlers, written once and made for
// each deck that draws quads.
#include "gfx/deck/VEXOQuadSetters.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaSetup.h"
#include "gfx/deck/VEXOGfxQuad2D.h"
#include "gfx/deck/VEXOGfxQuadDeck2D.h"
#include "gfx/deck/VEXOGfxQuadListDeck2D.h"
#include "gfx/deck/VEXOQuadBrush.h"
#include "gfx/deck/VEXOTileDeck2D.h"

//----------------------------------------------------------------//
template < typename DECK, bool INDEXED >
template < bool UVS, bool FROM_RECT >
int VEXOQuadSetters < DECK, INDEXED >::Set ( lua_State* L ) {
	// The deck comes first, then the index when INDEXED, then four numbers for a rect or eight for
	// free corners.
	constexpr const char* SIGNATURE = INDEXED ? ( FROM_RECT ? "UNNNNN" : "UNNNNNNNNN" ) : ( FROM_RECT ? "UNNNN" : "UNNNNNNNN" );
	VEXO_LUA_SETUP ( DECK, SIGNATURE )

	uint32_t index = 0;
	if constexpr ( INDEXED ) {
		// Scripts count from 1 and the deck from 0. An index of 0 wraps to 4294967295, so it
		// cannot pass for the first quad.
		index = state.GetValue < uint32_t >( 2, 1 ) - 1;
		if ( !VEXOLogMgr::CheckIndex ( index, self->GetQuadCount ( UVS ), L )) return 0;
	}
	// The numbers start one slot later when an index precedes them. The result is written straight
	// into the deck's own quad.
	self->GetQuad ( index, UVS ) = VEXOQuadBrush::GetLuaQuad ( state, INDEXED ? 3 : 2, FROM_RECT );
	// UV points do not change the deck's extent, so only new corners dirty the bounds.
	if ( !UVS ) {
		self->SetBoundsDirty ();
	}
	return 0;
}

//----------------------------------------------------------------//
template < typename DECK, bool INDEXED >
template < bool UVS >
int VEXOQuadSetters < DECK, INDEXED >::TransformAll ( lua_State* L ) {
	VEXO_LUA_SETUP ( DECK, "UU" )

	TQMetaAffine3D < float > mtx;
	if ( !VEXOQuadBrush::GetLuaTransform ( state, 2, mtx )) return 0;

	uint32_t count = self->GetQuadCount ( UVS );
	// Each quad is changed in place, so calls add up: moving by 2 twice moves the corners by 4.
	for ( uint32_t i = 0; i < count; ++i ) {
		self->GetQuad ( i, UVS ).Transform ( mtx );
	}
	if ( !UVS ) {
		self->SetBoundsDirty ();
	}
	return 0;
}

//----------------------------------------------------------------//
template < typename DECK, bool INDEXED >
void VEXOQuadSetters < DECK, INDEXED >::AddMethods ( VEXOLuaState& state ) {

	static constexpr VEXOLuaRow METHODS [] = {
		{ "setQuad", &Set < false, false > },
		{ "setRect", &Set < false, true > },
		{ "setUVQuad", &Set < true, false > },
		{ "setUVRect", &Set < true, true > },
		{ "transform", &TransformAll < false > },
		{ "transformUV", &TransformAll < true > },
	};
	VEXOLuaBinder::RegisterRows ( state, METHODS );
}

// The handlers' bodies are visible only here, so a deck whose AddToInterface calls AddMethods
// needs its own line, or it will not link.
template class VEXOQuadSetters < VEXOGfxQuad2D, false >;
template class VEXOQuadSetters < VEXOGfxQuadDeck2D, true >;
template class VEXOQuadSetters < VEXOGfxQuadListDeck2D, true >;
template class VEXOQuadSetters < VEXOTileDeck2D, false >;
