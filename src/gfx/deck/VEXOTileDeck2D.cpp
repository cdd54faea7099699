// VEXOTileDeck2D: mapping items to tile rects, drawing the shared quad over
// them, and the deck's Lua setters and serialisation.
#include "gfx/deck/VEXOTileDeck2D.h"

#include "core/VEXODeserializer.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOSerializer.h"
#include "gfx/deck/VEXOGfxQuad2D.h"
#include "gfx/deck/VEXOQuadSetters.h"
#include "gfx/device/VEXOTextureBase.h"

#include <lauxlib.h>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOTileDeck2D, VEXODeck, VEXOGridSpace ) {

	//----------------------------------------------------------------//
	// deck:setSize ( width, height [, cellWidth, cellHeight, xOff, yOff, tileWidth, tileHeight ] )
	// In texture units: the default cells divide [0, 1] evenly and the tiles
	// fill their cells.
	static int _setSize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTileDeck2D, "UNN" )

		uint32_t width = 0;
		uint32_t height = 0;
		if ( !VEXOLuaReadCount ( state, 2, INT32_MAX, width ) || !VEXOLuaReadCount ( state, 3, INT32_MAX, height )) return 0;
		float cellWidth = state.GetValue < float >( 4, 1.0f / ( float )width );
		float cellHeight = state.GetValue < float >( 5, 1.0f / ( float )height );
		float xOff = state.GetValue < float >( 6, 0.0f );
		float yOff = state.GetValue < float >( 7, 0.0f );
		float tileWidth = state.GetValue < float >( 8, cellWidth );
		float tileHeight = state.GetValue < float >( 9, cellHeight );

		self->SetSize ( width, height, cellWidth, cellHeight, xOff, yOff, tileWidth, tileHeight, L );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setSize", _setSize ),
	};

	static void AddToInterface ( VEXOLuaState& state ) {
		VEXOQuadSetters < VEXOTileDeck2D, false >::AddMethods ( state );
	}
};

//================================================================//
// VEXOTileDeck2D
//================================================================//

//----------------------------------------------------------------//
TQBox VEXOTileDeck2D::ComputeMaxBounds () {
	return VEXOGfxQuad2D::GetBrushBounds ( this->mQuad );
}

//----------------------------------------------------------------//
// Items run left to right, then row by row, wrapping past the last cell. A
// deck without cells has no tile to draw.
void VEXOTileDeck2D::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	if ( !this->HasCells ()) return;

	VEXOQuadBrush::PrepareDeckDraw ( device );

	// Item numbers are at most 28 bits, so the address fits an int.
	VEXOGridCoord coord = this->CellAddrToCoord (( int )( item - 1 ));
	TQRect rect = this->GetTileRect ( coord );

	float uScale = rect.mXMax - rect.mXMin;
	float vScale = rect.mYMax - rect.mYMin;
	float uOff = rect.mXMin + ( uScale * 0.5f );
	float vOff = rect.mYMin + ( vScale * 0.5f );

	this->mQuad.Draw ( device, xOff, yOff, zOff, xScale, yScale, uOff, vOff, uScale, -vScale );
}

//----------------------------------------------------------------//
TQBox VEXOTileDeck2D::GetItemBounds ( uint32_t item ) {
	return VEXOGfxQuad2D::GetBrushBounds ( this->mQuad );
}

//----------------------------------------------------------------//
void VEXOTileDeck2D::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {

	VEXOGridSpace::SerializeIn ( state, serializer );
	VEXOSerializerID textureID = state.GetField < VEXOSerializerID >( -1, "mTexture", 0 );
	this->SetTexture ( serializer.MemberIDToObject < VEXOTextureBase >( textureID ));
}

//----------------------------------------------------------------//
void VEXOTileDeck2D::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {

	VEXOGridSpace::SerializeOut ( state, serializer );
	state.SetField ( -1, "mTexture", serializer.AffirmMemberID ( dynamic_cast < VEXOLuaObject* >( this->GetTexture ())));
}

//----------------------------------------------------------------//
VEXOTileDeck2D::VEXOTileDeck2D () {

	LuaBinding::SetType ( this );
	this->mContentMask = CONTENT_DRAWN;
	this->mQuad.SetVerts ( -0.5f, -0.5f, 0.5f, 0.5f );
	this->mQuad.SetUVs ( -0.5f, -0.5f, 0.5f, 0.5f );
}

//----------------------------------------------------------------//
VEXOTileDeck2D::~VEXOTileDeck2D () {
}
