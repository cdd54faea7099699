// VEXOSurfaceDeck2D: edge lists, their bounds and the Lua setters.
#include "gfx/deck/VEXOSurfaceDeck2D.h"

#include "core/VEXOLuaBinding.h"

#include <lauxlib.h>

namespace {

//----------------------------------------------------------------//
TQBox BoxOfRect ( const TQMetaRect < float >& rect ) {
	TQBox box;
	box.mMin.Init ( rect.mXMin, rect.mYMin, 0.0f );
	box.mMax.Init ( rect.mXMax, rect.mYMax, 0.0f );
	return box;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOSurfaceDeck2D, VEXODeck ) {

	//----------------------------------------------------------------//
	// deck:reserveSurfaceLists ( count )
	static int _reserveSurfaceLists ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSurfaceDeck2D, "UN" )

		if ( !ReserveLua ( state, 2, self->mBrushes )) return 0;
		// ComputeMaxBounds and GetItemBounds read these bounds even for a list whose surfaces are
		// never set, so each one needs a defined value from the start.
		for ( VEXOSurfaceBrush2D& brush : self->mBrushes ) {
			brush.mBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:reserveSurfaces ( list, count )
	// New edges lie at the origin until they are set.
	static int _reserveSurfaces ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSurfaceDeck2D, "UNN" )

		uint32_t list = state.GetValue < uint32_t >( 2, 0 ) - 1;
		// A missing or zero list number wraps to 4294967295 and fails this test, so the call
		// returns without changing anything.
		if ( list >= self->mBrushes.Size ()) return 0;
		ReserveLua ( state, 3, self->mBrushes [ list ].mEdges );
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setSurface ( list, surface, x0, y0, x1, y1 )
	// Surface 1 restarts the list's bounds; later surfaces grow them.
	static int _setSurface ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSurfaceDeck2D, "UNNNNNN" )

		uint32_t list = state.GetValue < uint32_t >( 2, 0 ) - 1;
		if ( list >= self->mBrushes.Size ()) return 0;

		VEXOSurfaceBrush2D& brush = self->mBrushes [ list ];
		uint32_t surface = state.GetValue < uint32_t >( 3, 0 ) - 1;
		if ( surface < brush.mEdges.Size ()) {

			TQEdge2D& edge = brush.mEdges [ surface ];
			edge.mV0.Init ( state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ));
			edge.mV1.Init ( state.GetValue < float >( 6, 0.0f ), state.GetValue < float >( 7, 0.0f ));

			// Restarting drops whatever the list had gathered, so surface 1 has to be set first.
			// Setting (0, 0)-(10, 0) as surface 1 and then (10, 0)-(10, 5) as surface 2 gives 0, 0
			// to 10, 5; in the reverse order only the first edge's extent is left.
			if ( surface == 0 ) {
				brush.mBounds.Init ( edge.mV0 );
			}
			else {
				brush.mBounds.Grow ( edge.mV0 );
			}
			// Both branches have taken in just the first end point, so the second is added for
			// either.
			brush.mBounds.Grow ( edge.mV1 );
		}
		// The deck's bounds are built from those of its lists, so a change to one list makes them
		// stale.
		self->SetBoundsDirty ();
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "reserveSurfaceLists", _reserveSurfaceLists ),
		Handler ( "reserveSurfaces", _reserveSurfaces ),
		Handler ( "setSurface", _setSurface ),
	};
};

//================================================================//
// VEXOSurfaceDeck2D
//================================================================//

//----------------------------------------------------------------//
// The origin is always inside.
TQBox VEXOSurfaceDeck2D::ComputeMaxBounds () {

	TQMetaRect < float > rect;
	// Growing from this zero rect is what keeps the origin in: a single list spanning 5 to 10 on
	// both axes gives 0 to 10.
	rect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
	for ( const VEXOSurfaceBrush2D& brush : this->mBrushes ) {
		rect.Grow ( brush.mBounds );
	}
	return BoxOfRect ( rect );
}

//----------------------------------------------------------------//
TQBox VEXOSurfaceDeck2D::GetItemBounds ( uint32_t item ) {

	TQMetaRect < float > rect;
	rect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
	// Item n is list n, with no wrapping. Item 0 wraps to 4294967295 and fails the test, so like
	// an item past the last list it gets a box of no size at the origin.
	if (( item - 1 ) < this->mBrushes.Size ()) {
		// The list's bounds replace the zero rect instead of growing it, so here the origin need
		// not be inside.
		rect = this->mBrushes [ item - 1 ].mBounds;
	}
	return BoxOfRect ( rect );
}

//----------------------------------------------------------------//
VEXOSurfaceDeck2D::VEXOSurfaceDeck2D () {

	LuaBinding::SetType ( this );
	this->mContentMask = CONTENT_SURFACE;
}

//----------------------------------------------------------------//
VEXOSurfaceDeck2D::~VEXOSurfaceDeck2D () {
}
