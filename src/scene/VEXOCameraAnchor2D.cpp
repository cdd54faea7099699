// VEXOCameraAnchor2D: following the parent's world location, and the Lua surface.
#include "scene/VEXOCameraAnchor2D.h"

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOTransformBase.h"

namespace {

//----------------------------------------------------------------//
uint32_t InheritLocID () {
	// Joins this class's type ID to the attribute's index, since the index alone is just 0 and
	// could equal another class's. SetParent and OnNodeUpdate must use the same ID, or the link
	// made by one is not found by the other.
	return VEXOAttrOp::PackID ( TQTypeID < VEXOCameraAnchor2D >::GetID (), VEXOCameraAnchor2D::INHERIT_LOC );
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOCameraAnchor2D, VEXONode ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOCameraAnchor2D::SetParent >( "setParent", nullptr ),
		Method < &VEXOCameraAnchor2D::SetRect >( "setRect" ),
	};

	// Scripts read the attribute from an anchor.
	static constexpr VEXOLuaConst INTERFACE_CONSTANTS [] = {
		VEXO_ATTR ( INHERIT_LOC ),
	};

	static void AddToInterface ( VEXOLuaState& state ) {
		VEXOLuaBinder::RegisterConstants ( state, INTERFACE_CONSTANTS );
	}
};

//================================================================//
// VEXOCameraAnchor2D
//================================================================//

//----------------------------------------------------------------//
VEXOCameraAnchor2D::VEXOCameraAnchor2D () {

	LuaBinding::SetType ( this );
	// Until SetRect and a parent say otherwise, the anchor is a single point at the world origin.
	this->mRect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
	this->mLoc.Init ( 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOCameraAnchor2D::~VEXOCameraAnchor2D () {
}

//----------------------------------------------------------------//
TQRect VEXOCameraAnchor2D::GetWorldRect () const {

	// Moves a copy, so mRect stays relative and repeated calls do not add up: a rect of -10 to 10
	// with mLoc.mX at 100 gives 90 to 110.
	TQRect rect = this->mRect;
	rect.mXMin += this->mLoc.mX;
	rect.mXMax += this->mLoc.mX;
	rect.mYMin += this->mLoc.mY;
	rect.mYMax += this->mLoc.mY;
	// SetRect stores its corners unsorted. An xMin of 10 and xMax of -10 at mX 100 make 110 and 90
	// here, which this puts in order.
	rect.Bless ();
	return rect;
}

//----------------------------------------------------------------//
// Without a parent the anchor stays where its last parent left it.
void VEXOCameraAnchor2D::OnNodeUpdate () {

	const TQAffine3D* parent = this->GetLinkedValue < TQAffine3D* >( InheritLocID (), nullptr );
	if ( parent ) {
		// Elements 9 to 11 are the affine's translation. The parent's rotation and scale are not
		// read, so they never turn or resize the rect.
		this->mLoc.Init ( parent->m [ 9 ], parent->m [ 10 ], parent->m [ 11 ]);
	}
}

//----------------------------------------------------------------//
// Scheduled either way, so the anchor takes up a parent that stays still.
void VEXOCameraAnchor2D::SetParent ( VEXONode* parent ) {

	if ( parent ) {
		// Links to the parent's whole transform, which is why OnNodeUpdate reads the value as a
		// TQAffine3D pointer.
		this->SetAttrLink ( InheritLocID (), parent, VEXOAttrOp::PackID ( TQTypeID < VEXOTransformBase >::GetID (), VEXOTransformBase::TRANSFORM_TRAIT ));
	}
	else {
		this->ClearAttrLink ( InheritLocID ());
	}
	this->ScheduleUpdate ();
}
