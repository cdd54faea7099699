// VEXODeck: index decoding, bounds through the optional bounds deck, the
// cached maximum bounds and the deck's drawing state.
#include "gfx/deck/VEXODeck.h"

#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXOBoundsDeck.h"
#include "gfx/deck/VEXODeckGfxState.h"
#include "gfx/deck/VEXODeckRemapper.h"
#include "gfx/device/VEXOGfxState.h"
#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOTexture.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_BASE ( VEXODeck, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// deck:setBoundsDeck ( [ boundsDeck ] )
	static int _setBoundsDeck ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODeck, "U" )

		VEXOBoundsDeck* boundsDeck = nullptr;
		// A failed read leaves the present bounds deck in place. A null that reads successfully
		// goes on and clears it, since RefusesLink lets null through.
		if ( !VEXOLuaBinder::ReadObject ( state, 2, boundsDeck )) return 0;
		// The test has to come before the link is stored: once a loop existed, the recursion in
		// Reaches would not end.
		if ( self->RefusesLink ( state, boundsDeck )) return 0;
		self->LuaReplace ( self->mBoundsDeck, boundsDeck );
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setShader ( shader )
	static int _setShader ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODeck, "UU" )

		VEXOShader* shader = nullptr;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, shader )) return 0;
		self->LuaReplace ( self->mShader, shader );
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setTexture ( texture | path | image | dataBuffer | stream )
	// A value no texture can be made from clears the texture.
	static int _setTexture ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXODeck, "U" )

		VEXOGfxState* texture = VEXOTexture::AffirmTexture ( state, 2 );
		// This runs for a null texture as well, which is how an unusable value clears the old one.
		// Only a real texture is handed back to the script.
		self->SetTexture ( texture );
		if ( !texture ) return 0;
		state.Push ( texture );
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setBoundsDeck", _setBoundsDeck ),
		Handler ( "setShader", _setShader ),
		Handler ( "setTexture", _setTexture ),
	};
};

//================================================================//
// VEXODeck
//================================================================//

//----------------------------------------------------------------//
VEXODeck::VEXODeck () {

	LuaBinding::SetType ( this );
	this->mMaxBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXODeck::~VEXODeck () {

	// These give up the references that LuaReplace took when the shader, texture and bounds deck
	// were set.
	this->LuaRelease ( this->mShader );
	this->LuaRelease ( this->mTexture );
	this->LuaRelease ( this->mBoundsDeck );
}

//----------------------------------------------------------------//
void VEXODeck::Draw ( VEXOGfxDevice& device, uint32_t index, VEXODeckRemapper* remapper ) {

	this->Draw ( device, index, remapper, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f );
}

//----------------------------------------------------------------//
// Hidden indices (negative as signed) draw nothing, and neither does item 0
// with only flip bits set: decks would wrap it round to their last item.
void VEXODeck::Draw ( VEXOGfxDevice& device, uint32_t index, VEXODeckRemapper* remapper, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	// Remapping comes first because a table entry can bring its own flip and hide bits or name
	// item 0, so the tests below must see the final index.
	if ( remapper ) {
		index = remapper->Remap ( index );
	}
	if ( !HasItem ( index )) return;

	// The flip negates the caller's scale instead of replacing it: index 0x20000003 with xScale 2
	// draws item 3 at -2, and with xScale -2 the two mirrorings cancel out.
	if ( index & TILE_X_FLIP ) xScale = -xScale;
	if ( index & TILE_Y_FLIP ) yScale = -yScale;
	this->DrawIndex ( device, index & ITEM_MASK, xOff, yOff, zOff, xScale, yScale, zScale );
}

//----------------------------------------------------------------//
void VEXODeck::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {
}

//----------------------------------------------------------------//
TQBox VEXODeck::GetBounds ( uint32_t index, VEXODeckRemapper* remapper ) {

	// The same remapping as in Draw, so the box belongs to the item that is actually drawn.
	if ( remapper ) {
		index = remapper->Remap ( index );
	}
	// There is no HasItem test here, so a hidden index still gets its item's box, and
	// GetItemBounds can be called with item 0.
	uint32_t item = index & ITEM_MASK;
	// The bounds deck is asked for the plain item box, not through its own GetBounds. That way the
	// flips are applied once, below, and the index is not remapped again.
	TQBox box = this->mBoundsDeck ? this->mBoundsDeck->GetItemBounds ( item ) : this->GetItemBounds ( item );

	if ( index & TILE_XY_FLIP ) {
		TQVec3D scale;
		scale.Init (( index & TILE_X_FLIP ) ? -1.0f : 1.0f, ( index & TILE_Y_FLIP ) ? -1.0f : 1.0f, 1.0f );
		box.Scale ( scale );
		// A negative scale swaps the ends of an axis: x from 1 to 3 becomes -1 to -3, and Bless
		// puts it back in order as -3 to -1. Inside relies on that order, as its comparisons would
		// fail for every point otherwise.
		box.Bless ();
	}
	return box;
}

//----------------------------------------------------------------//
void VEXODeck::GetGfxState ( VEXODeckGfxState& gfxState ) {

	// A shader set on the deck wins over the preset. The preset is looked up on each call, and
	// with no shader manager the state keeps whatever shader it had.
	if ( this->mShader ) {
		gfxState.SetShader ( this->mShader );
	}
	else {
		VEXOShaderMgr* shaderMgr = GetGlobal < VEXOShaderMgr >();
		if ( shaderMgr ) {
			gfxState.SetShader ( shaderMgr->GetShader ( this->mDefaultShaderID ));
		}
	}
	// With no texture this passes null, which the state ignores, so an earlier value survives.
	gfxState.SetTexture ( this->mTexture );
}

//----------------------------------------------------------------//
TQBox VEXODeck::GetMaxBounds () {

	// The work is put off until someone asks, so many edits in a row cost one recomputation.
	if ( this->mMaxBoundsDirty ) {
		TQBox box = this->ComputeMaxBounds ();
		// For a box with x 1 to 3 and y 0 to 2, the mirror is x -3 to -1 and y -2 to 0, and the
		// union x -3 to 3 and y -2 to 2. That also covers a flip on one axis alone, so callers
		// need not know an item's flips.
		TQBox mirror = box;
		mirror.Scale ( -1.0f );
		mirror.Bless ();
		box.Grow ( mirror );
		this->mMaxBounds = box;
		this->mMaxBoundsDirty = false;
	}
	return this->mMaxBounds;
}

//----------------------------------------------------------------//
bool VEXODeck::Reaches ( const VEXODeck& deck ) const {
	// A deck reaches itself, so setting a deck as its own bounds deck is refused too.
	return ( this == &deck ) || ( this->mBoundsDeck && this->mBoundsDeck->Reaches ( deck ));
}

//----------------------------------------------------------------//
bool VEXODeck::RefusesLink ( VEXOLuaState& state, const VEXODeck* deck ) const {

	// The question is asked from the other end: if A already measures through B, then giving B the
	// bounds deck A is refused, because A reaches B. Null closes no loop, which keeps clearing the
	// link possible.
	if ( !deck || !deck->Reaches ( *this )) return false;
	VEXOLog ( state, VEXODeck_DeckLoop );
	return true;
}

//----------------------------------------------------------------//
void VEXODeck::SetTexture ( VEXOGfxState* texture ) {

	this->LuaReplace ( this->mTexture, texture );
}

//----------------------------------------------------------------//
// Edges count as inside; z takes no part.
bool VEXODeck::Inside ( uint32_t index, VEXODeckRemapper* remapper, const TQVec3D& point ) {

	// GetBounds has applied the remapper, flips and bounds deck, so the test uses the item's box
	// as drawn. A point on an edge shared by two items is inside both.
	TQMetaRect < float > rect = this->GetBounds ( index, remapper ).GetRect ( TQBox::PLANE_XY );
	return ( rect.mXMin <= point.mX ) && ( point.mX <= rect.mXMax ) && ( rect.mYMin <= point.mY ) && ( point.mY <= rect.mYMax );
}
