// VEXOBoundsDeck: the box table and its Lua setters.
#include "gfx/VEXOBoundsDeck.h"

#include "core/VEXOLuaBinding.h"

#include <lauxlib.h>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBoundsDeck, VEXODeck ) {

	//----------------------------------------------------------------//
	// deck:reserveBounds ( count )
	// Each box starts as the unit cube about the origin.
	static int _reserveBounds ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBoundsDeck, "UN" )

		if ( !ReserveLua ( state, 2, self->mBoundsArray )) return 0;
		// Resets the whole array, so boxes have to be set after reserving, not before.
		for ( TQBox& box : self->mBoundsArray ) {
			box.mMin.Init ( -0.5f, -0.5f, -0.5f );
			box.mMax.Init ( 0.5f, 0.5f, 0.5f );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:reserveIndices ( count )
	// Item i + 1 starts on box i.
	static int _reserveIndices ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBoundsDeck, "UN" )

		if ( !ReserveLua ( state, 2, self->mIndexMap )) return 0;
		// Writes the whole table, so setIndex calls must follow it. Item 3 is looked up in entry 2
		// and so gets the third box.
		for ( uint32_t i = 0; i < self->mIndexMap.Size (); ++i ) {
			self->mIndexMap [ i ] = i;
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setBounds ( index [, xMin, yMin, zMin, xMax, yMax, zMax ] )
	static int _setBounds ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBoundsDeck, "UNnnnnnn" )

		uint32_t index = state.GetValue < uint32_t >( 2, 0 ) - 1;
		// Lua counts from 1. An index of 0, or a missing one, becomes 0 - 1 = 4294967295 in
		// unsigned arithmetic, so this one test rejects it along with indices past the end.
		if ( index >= self->mBoundsArray.Size ()) return 0;

		TQBox& box = self->mBoundsArray [ index ];
		// Coordinates left out read as 0, so a call with only an index puts both corners at the
		// origin.
		box.mMin.Init ( state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ));
		box.mMax.Init ( state.GetValue < float >( 6, 0.0f ), state.GetValue < float >( 7, 0.0f ), state.GetValue < float >( 8, 0.0f ));
		box.Bless ();
		self->SetBoundsDirty ();
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setIndex ( index [, box ] )
	static int _setIndex ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBoundsDeck, "UNn" )

		uint32_t index = state.GetValue < uint32_t >( 2, 0 ) - 1;
		if ( index >= self->mIndexMap.Size ()) return 0;
		// The box number is stored unchecked, since boxes may be reserved later and GetItemBounds
		// wraps it. With 4 boxes, box 6 is stored as 5 and resolves to 5 % 4 = 1, the second box.
		// Left out, it means the first box.
		self->mIndexMap [ index ] = state.GetValue < uint32_t >( 3, 1 ) - 1;
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "reserveBounds", _reserveBounds ),
		Handler ( "reserveIndices", _reserveIndices ),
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

	// Starting from a real box keeps the origin out of the result unless a box reaches it. Boxes
	// that no table entry names count as well, because only mBoundsArray is walked.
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
	// Both arrays must be filled before an item has a box; the test also keeps the two remainders
	// below from dividing by zero.
	if ( !total || !tableSize ) return TQBox::Origin ();

	// Items count from 1: with 3 table entries, item 5 reads entry ( 5 - 1 ) % 3 = 1.
	uint32_t entry = this->mIndexMap [( item - 1 ) % tableSize ];
	return this->mBoundsArray [ entry % total ];
}

//----------------------------------------------------------------//
VEXOBoundsDeck::VEXOBoundsDeck () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBoundsDeck::~VEXOBoundsDeck () {
}
