// VEXOScissorRect: the window rect of a scissor rect and its parent chain.
#include "scene/VEXOScissorRect.h"

#include "core/VEXOLuaSetup.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// scissorRect:getRect ()
int VEXOScissorRect::_getRect ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOScissorRect, "U" )
	const TQMetaRect < float >& rect = self->mRect;
	return state.Push ( rect.mXMin, rect.mYMin, rect.mXMax, rect.mYMax );
}

//----------------------------------------------------------------//
// scissorRect:setRect ( [ xMin, yMin, xMax, yMax ] )
// Kept as given: the window rect is sorted when it is computed.
int VEXOScissorRect::_setRect ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOScissorRect, "U" )
	self->SetRect ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ));
	return 0;
}

//----------------------------------------------------------------//
// scissorRect:setScissorRect ( [ parent ] )
int VEXOScissorRect::_setScissorRect ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOScissorRect, "U" )

	VEXOScissorRect* parent = state.GetLuaObject < VEXOScissorRect >( 2, true );
	if ( !self->SetParentScissorRect ( parent )) {
		VEXOLog ( L, VEXOScissorRect_ParentLoop );
	}
	return 0;
}

//================================================================//
// VEXOScissorRect
//================================================================//

//----------------------------------------------------------------//
VEXOScissorRect::VEXOScissorRect () {

	this->SetType < VEXOScissorRect, VEXOTransform >( this );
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
	mtx.Multiply ( localToWorld, worldToWnd );

	const TQMetaRect < float >& rect = this->mRect;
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
		if ( i == 0 ) {
			result.Init ( corner );
		}
		else {
			result.Grow ( corner );
		}
	}

	if ( this->mParentScissorRect ) {
		this->mParentScissorRect->GetScissorRect ( worldToWnd ).Clip ( result );
	}
	return result;
}

//----------------------------------------------------------------//
void VEXOScissorRect::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOTransform::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getRect",			_getRect },
		{ "setRect",			_setRect },
		{ "setScissorRect",		_setScissorRect },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
bool VEXOScissorRect::SetParentScissorRect ( VEXOScissorRect* parent ) {

	for ( VEXOScissorRect* ancestor = parent; ancestor; ancestor = ancestor->mParentScissorRect ) {
		if ( ancestor == this ) return false;
	}
	if ( parent != this->mParentScissorRect ) {
		this->LuaRetain ( parent );
		this->LuaRelease ( this->mParentScissorRect );
		this->mParentScissorRect = parent;
	}
	return true;
}
