// VEXOScissorRect: the window rect of a scissor rect and its parent chain.
#include "scene/VEXOScissorRect.h"

#include "core/VEXOLuaBinding.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOScissorRect, VEXOTransform ) {

	//----------------------------------------------------------------//
	// scissorRect:getRect ()
	static int _getRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOScissorRect, "U" )
		const TQMetaRect < float >& rect = self->mRect;
		return state.Push ( rect.mXMin, rect.mYMin, rect.mXMax, rect.mYMax );
	}

	//----------------------------------------------------------------//
	// scissorRect:setScissorRect ( [ parent ] )
	static int _setScissorRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOScissorRect, "U" )

		VEXOScissorRect* parent = nullptr;
		// A failed read leaves before the link is touched, so the present parent stays.
		if ( !VEXOLuaBinder::ReadObject ( state, 2, parent )) return 0;
		if ( !self->SetParentScissorRect ( parent )) {
			VEXOLog ( L, VEXOScissorRect_ParentLoop );
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getRect", _getRect ),
		Method < &VEXOScissorRect::SetRect >( "setRect", 0.0f, 0.0f, 0.0f, 0.0f ).CheckSelfOnly (),
		Handler ( "setScissorRect", _setScissorRect ),
	};
};

//================================================================//
// VEXOScissorRect
//================================================================//

//----------------------------------------------------------------//
VEXOScissorRect::VEXOScissorRect () {

	LuaBinding::SetType ( this );
	// Until SetRect is called the rect has no area.
	this->mRect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOScissorRect::~VEXOScissorRect () {

	this->LuaRelease ( this->mParentScissorRect );
}

//----------------------------------------------------------------//
// Parent links never loop (SetParentScissorRect refuses them), so the walk
// up the chain ends.
TQMetaRect < float > VEXOScissorRect::GetScissorRect ( const TQMatrix4x4& worldToWnd ) const {

	TQMatrix4x4 localToWorld;
	localToWorld.Init ( this->GetLocalToWorldMtx ());
	TQMatrix4x4 mtx;
	// The local-to-world matrix goes first, so one projection takes a model-space corner through
	// the world to the window.
	mtx.Multiply ( localToWorld, worldToWnd );

	const TQMetaRect < float >& rect = this->mRect;
	// All four corners are needed because a rotation can make any of them the outermost. A unit
	// square turned by 45 degrees spans about -0.71 to 0.71 in x, while its corners (0, 0) and (1,
	// 1) alone would give a width of 0.
	TQVec3D corners [ 4 ];
	corners [ 0 ].Init ( rect.mXMin, rect.mYMin, 0.0f );
	corners [ 1 ].Init ( rect.mXMin, rect.mYMax, 0.0f );
	corners [ 2 ].Init ( rect.mXMax, rect.mYMax, 0.0f );
	corners [ 3 ].Init ( rect.mXMax, rect.mYMin, 0.0f );

	TQMetaRect < float > result;
	for ( uint32_t i = 0; i < 4; ++i ) {
		mtx.Project ( corners [ i ]);
		TQMetaVec2D < float > corner;
		corner.Init ( corners [ i ].mX, corners [ i ].mY );
		// The first corner seeds the rect; growing from a preset one would pull its old position
		// into the result.
		if ( i == 0 ) {
			result.Init ( corner );
		}
		else {
			result.Grow ( corner );
		}
	}

	// The parent's rect comes back already clipped by its own ancestors, so one clip here covers
	// the whole chain. Clip narrows its argument, result, and not the parent's temporary rect.
	if ( this->mParentScissorRect ) {
		this->mParentScissorRect->GetScissorRect ( worldToWnd ).Clip ( result );
	}
	return result;
}

//----------------------------------------------------------------//
bool VEXOScissorRect::SetParentScissorRect ( VEXOScissorRect* parent ) {

	// The walk starts at the new parent itself, so a rect cannot be its own parent. If A already
	// has B as parent, giving B the parent A visits A, then B, and is refused. A null parent skips
	// the loop and unlinks.
	for ( VEXOScissorRect* ancestor = parent; ancestor; ancestor = ancestor->mParentScissorRect ) {
		if ( ancestor == this ) return false;
	}
	this->LuaReplace ( this->mParentScissorRect, parent );
	return true;
}
