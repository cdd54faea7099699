// VEXOBoundsDeck: the box table and its Lua setters.
#include "gfx/deck/VEXOBoundsDeck.h"

#include "core/VEXOLuaBinding.h"

#include <lauxlib.h>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBoundsDeck, VEXODeck ) {

	//----------------------------------------------------------------//
	// deck:setBounds ( index [, xMin, yMin, zMin, xMax, yMax, zMax ] )
	static int _setBounds ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBoundsDeck, "UNnnnnnn" )

		uint32_t index = state.GetValue < uint32_t >( 2, 0 ) - 1;
		// Script numbers start at 1. A 0 wraps to 0xFFFFFFFF when 1 is taken off, so this one test
		// turns away both 0 and numbers past the end, and the call then changes nothing.
		if ( index >= self->mBoundsArray.Size ()) return 0;

		TQBox& box = self->mBoundsArray [ index ];
		box.mMin.Init ( state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ));
		box.mMax.Init ( state.GetValue < float >( 6, 0.0f ), state.GetValue < float >( 7, 0.0f ), state.GetValue < float >( 8, 0.0f ));
		box.Bless ();
		// The base deck caches its maximum bounds, so without this GetMaxBounds would go on
		// returning a box worked out before the edit.
		self->SetBoundsDirty ();
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setIndex ( index [, box ] )
	static int _setIndex ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBoundsDeck, "UNn" )

		uint32_t index = state.GetValue < uint32_t >( 2, 0 ) - 1;
		if ( index >= self->mIndexMap.Size ()) return 0;
		// A missing box means box 1, stored as 0. The value is not checked against the box count,
		// because GetItemBounds wraps it on reading. The maximum bounds stay valid, since
		// ComputeMaxBounds reads the boxes and never this table.
		self->mIndexMap [ index ] = state.GetValue < uint32_t >( 3, 1 ) - 1;
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Reserve < &VEXOBoundsDeck::ReserveBounds, sizeof ( TQBox ) >( "reserveBounds" ),
		Reserve < &VEXOBoundsDeck::ReserveIndices, sizeof ( uint32_t ) >( "reserveIndices" ),
		Handler ( "setBounds", _setBounds ),
		Handler ( "setIndex", _setIndex ),
	};
};

//================================================================//
// VEXOBoundsDeck
//================================================================//

//----------------------------------------------------------------//
TQBox VEXOBoundsDeck::ComputeMaxBounds () {

	if ( !this->mBoundsArray.Size ()) return TQBox::Origin ();

	// Growing from the first box, not from a zero box, keeps the origin out of the result unless
	// some box reaches it. Boxes that no table entry names are counted too.
	TQBox bounds = this->mBoundsArray [ 0 ];
	for ( const TQBox& box : this->mBoundsArray ) {
		bounds.Grow ( box );
	}
	return bounds;
}

//----------------------------------------------------------------//
// The table wraps the item number and the box count wraps the entry, so a
// box number past the boxes still names one.
TQBox VEXOBoundsDeck::GetItemBounds ( uint32_t item ) {

	uint32_t total = this->mBoundsArray.Size ();
	uint32_t tableSize = this->mIndexMap.Size ();
	// Both sizes are divisors below, so either being zero has to end here. A deck with boxes but
	// no table therefore gives the origin box for each item.
	if ( !total || !tableSize ) return TQBox::Origin ();

	// With 4 entries, item 6 reads entry ( 6 - 1 ) % 4 = 1. Item 0 wraps to 0xFFFFFFFF and reads
	// entry 3, the last.
	uint32_t entry = this->mIndexMap [( item - 1 ) % tableSize ];
	return this->mBoundsArray [ entry % total ];
}

//----------------------------------------------------------------//
bool VEXOBoundsDeck::ReserveBounds ( uint32_t count ) {

	TQBox unitCube;
	unitCube.mMin.Init ( -0.5f, -0.5f, -0.5f );
	unitCube.mMax.Init ( 0.5f, 0.5f, 0.5f );
	return ReserveFilled ( this->mBoundsArray, count, unitCube );
}

//----------------------------------------------------------------//
bool VEXOBoundsDeck::ReserveIndices ( uint32_t count ) {

	// A successful call makes the table anew, so earlier setIndex changes are lost; on failure the
	// loop must not run, as the table may be shorter than count.
	if ( !this->mIndexMap.TryInit ( count )) return false;
	for ( uint32_t i = 0; i < count; ++i ) {
		// Entries may outnumber boxes: with 5 entries and 3 boxes, item 5 holds entry value 4 and
		// GetItemBounds gives it box 4 % 3 = 1.
		this->mIndexMap [ i ] = i;
	}
	return true;
}

//----------------------------------------------------------------//
VEXOBoundsDeck::VEXOBoundsDeck () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBoundsDeck::~VEXOBoundsDeck () {
}
