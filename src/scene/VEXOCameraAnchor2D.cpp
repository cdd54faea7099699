// VEXOCameraAnchor2D: following the parent's world location, and the Lua surface.
#include "scene/VEXOCameraAnchor2D.h"

#include "core/VEXOLuaSetup.h"
#include "sim/VEXOTransformBase.h"

namespace {

//----------------------------------------------------------------//
uint32_t InheritLocID () {
	return VEXOAttrOp::PackID ( TQTypeID < VEXOCameraAnchor2D >::GetID (), VEXOCameraAnchor2D::INHERIT_LOC );
}

} // namespace

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// anchor:setParent ( [ parent ] )
int VEXOCameraAnchor2D::_setParent ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCameraAnchor2D, "Uu" )
	self->SetParent ( state.GetLuaObject < VEXONode >( 2, true ));
	return 0;
}

//----------------------------------------------------------------//
// anchor:setRect ( xMin, yMin, xMax, yMax )
int VEXOCameraAnchor2D::_setRect ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOCameraAnchor2D, "UNNNN" )

	self->SetRect (
		state.GetValue < float >( 2, 0.0f ),
		state.GetValue < float >( 3, 0.0f ),
		state.GetValue < float >( 4, 0.0f ),
		state.GetValue < float >( 5, 0.0f )
	);
	return 0;
}

//================================================================//
// VEXOCameraAnchor2D
//================================================================//

//----------------------------------------------------------------//
VEXOCameraAnchor2D::VEXOCameraAnchor2D () {

	this->SetType < VEXOCameraAnchor2D, VEXONode >( this );
	this->mRect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
	this->mLoc.Init ( 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOCameraAnchor2D::~VEXOCameraAnchor2D () {
}

//----------------------------------------------------------------//
TQRect VEXOCameraAnchor2D::GetWorldRect () const {

	TQRect rect = this->mRect;
	rect.mXMin += this->mLoc.mX;
	rect.mXMax += this->mLoc.mX;
	rect.mYMin += this->mLoc.mY;
	rect.mYMax += this->mLoc.mY;
	rect.Bless ();
	return rect;
}

//----------------------------------------------------------------//
// Without a parent the anchor stays where its last parent left it.
void VEXOCameraAnchor2D::OnNodeUpdate () {

	const TQAffine3D* parent = this->GetLinkedValue < TQAffine3D* >( InheritLocID (), nullptr );
	if ( parent ) {
		this->mLoc.Init ( parent->m [ 9 ], parent->m [ 10 ], parent->m [ 11 ]);
	}
}

//----------------------------------------------------------------//
// INHERIT_LOC goes with the instance methods, where scripts read it from an
// anchor.
void VEXOCameraAnchor2D::RegisterLuaFuncs ( VEXOLuaState& state ) {

	state.SetField ( -1, "INHERIT_LOC", InheritLocID ());

	luaL_Reg regTable [] = {
		{ "setParent",		_setParent },
		{ "setRect",		_setRect },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
// Scheduled either way, so the anchor takes up a parent that stays still.
void VEXOCameraAnchor2D::SetParent ( VEXONode* parent ) {

	if ( parent ) {
		this->SetAttrLink ( InheritLocID (), parent, VEXOAttrOp::PackID ( TQTypeID < VEXOTransformBase >::GetID (), VEXOTransformBase::TRANSFORM_TRAIT ));
	}
	else {
		this->ClearAttrLink ( InheritLocID ());
	}
	this->ScheduleUpdate ();
}
