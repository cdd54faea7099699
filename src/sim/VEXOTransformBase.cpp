// VEXOTransformBase: world attributes and getters read from the matrix.
#include "sim/VEXOTransformBase.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"

#include <cmath>

namespace {

// 180 divided by pi: atan2f answers in radians, while the rotation attribute and getWorldRot give
// degrees.
const float RAD_TO_DEG = 57.29577951308232f;

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOTransformBase, VEXONode ) {

	//----------------------------------------------------------------//
	// transform:getWorldDir () -> x, y, z of the x axis, normalized
	static int _getWorldDir ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTransformBase, "U" )

		const float* m = self->mLocalToWorldMtx.m;
		// The first three floats are where the matrix sends the local x axis, so their length is
		// the x scale and Norm leaves only the direction. Scaled by 2 and turned 90 degrees about
		// z, they are ( 0, 2, 0 ) and the script gets ( 0, 1, 0 ).
		TQVec3D direction;
		direction.Init ( m [ 0 ], m [ 1 ], m [ 2 ]);
		direction.Norm ();
		return state.Push ( direction );
	}

	//----------------------------------------------------------------//
	// transform:getWorldLoc () -> x, y, z
	static int _getWorldLoc ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTransformBase, "U" )

		const float* m = self->mLocalToWorldMtx.m;
		// The translation sits after the three axes of the linear part, so this is the world
		// position of the local origin.
		return state.Push ( m [ 9 ], m [ 10 ], m [ 11 ]);
	}

	//----------------------------------------------------------------//
	// transform:getWorldScl () -> x, y, z
	static int _getWorldScl ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTransformBase, "U" )

		TQVec3D stretch = self->mLocalToWorldMtx.GetStretch ();
		// The same stretch GetWorldValue reads, so this getter and the three scale attributes
		// agree.
		return state.Push ( stretch );
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_ATTR ( ATTR_WORLD_X_LOC ),
		VEXO_ATTR ( ATTR_WORLD_X_SCL ),
		VEXO_ATTR ( ATTR_WORLD_Y_LOC ),
		VEXO_ATTR ( ATTR_WORLD_Y_SCL ),
		VEXO_ATTR ( ATTR_WORLD_Z_LOC ),
		VEXO_ATTR ( ATTR_WORLD_Z_ROT ),
		VEXO_ATTR ( ATTR_WORLD_Z_SCL ),
		VEXO_ATTR ( TRANSFORM_TRAIT ),
	};

	// The handlers push three numbers each; GetWorldRot returns a single float and can be bound
	// directly.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getWorldDir", _getWorldDir ),
		Handler ( "getWorldLoc", _getWorldLoc ),
		Method < &VEXOTransformBase::GetWorldRot >( "getWorldRot" ),
		Handler ( "getWorldScl", _getWorldScl ),
	};
};

//================================================================//
// VEXOTransformBase
//================================================================//

//----------------------------------------------------------------//
bool VEXOTransformBase::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	// The class has to be compared before the index means anything, as each class numbers its
	// attributes from zero: index 0 is ATTR_WORLD_X_LOC here but ATTR_X_PIV in VEXOTransform.
	if ( VEXOAttrOp::ClassOf ( attrID ) != TQTypeID < VEXOTransformBase >::GetID ()) {
		return VEXONode::ApplyAttrOp ( attrID, attrOp, op );
	}

	uint32_t index = VEXOAttrOp::IndexOf ( attrID );
	if ( index >= TOTAL_ATTR ) return false;
	// The trait gives out the address of the matrix itself. It has to be handled before
	// GetWorldValue, whose default case would take index 7 as values [ 3 ], one past the end.
	if ( index == TRANSFORM_TRAIT ) {
		return attrOp.ApplyTrait ( &this->mLocalToWorldMtx, op );
	}

	// World values follow the matrix: SET and ADD are accepted and change nothing.
	attrOp.mFlags = VEXOAttrOp::ATTR_READ;
	if ( op == VEXOAttrOp::GET ) {
		attrOp.SetValue < float >( this->GetWorldValue ( index ));
	}
	return true;
}

//----------------------------------------------------------------//
float VEXOTransformBase::GetWorldValue ( uint32_t index ) const {

	const float* m = this->mLocalToWorldMtx.m;
	switch ( index ) {
		case ATTR_WORLD_X_LOC:	return m [ 9 ];
		case ATTR_WORLD_Y_LOC:	return m [ 10 ];
		case ATTR_WORLD_Z_LOC:	return m [ 11 ];
		case ATTR_WORLD_Z_ROT:	return this->GetWorldRot ();
		// Only the scale indices 4 to 6 get here, because ApplyAttrOp has dealt with the rest. The
		// subtraction needs the X, Y and Z scale constants to stay adjacent and in that order:
		// ATTR_WORLD_Y_SCL is 5, and 5 - 4 picks mY.
		default: {
			TQVec3D stretch = this->mLocalToWorldMtx.GetStretch ();
			float values [] = { stretch.mX, stretch.mY, stretch.mZ };
			return values [ index - ATTR_WORLD_X_SCL ];
		}
	}
}

//----------------------------------------------------------------//
TQAffine3D VEXOTransformBase::GetWorldToLocalMtx () const {

	TQAffine3D inverse;
	// The flag is only as good as the last change call. A matrix scaled by 2 but still marked
	// rigid would come back with 2 on its diagonal where the inverse needs 0.5.
	if ( this->mRigid ) {
		// A rotation's inverse is its transpose; only the entries a rigid
		// matrix does not hold at identity are written.
		const float* m = this->mLocalToWorldMtx.m;
		float c = m [ 0 ];
		float s = m [ 1 ];
		float x = m [ 9 ];
		float y = m [ 10 ];
		inverse.Ident ();
		inverse.m [ 0 ] = c;
		inverse.m [ 1 ] = -s;
		inverse.m [ 3 ] = s;
		inverse.m [ 4 ] = c;
		inverse.m [ 9 ] = -( c * x + s * y );
		inverse.m [ 10 ] = s * x - c * y;
	}
	else {
		inverse.Inverse ( this->mLocalToWorldMtx );
	}
	return inverse;
}

//----------------------------------------------------------------//
float VEXOTransformBase::GetWorldRot () const {

	const float* m = this->mLocalToWorldMtx.m;
	// The angle of the local x axis in the world xy plane. Its length cancels out, but a mirrored
	// x axis reads as a half turn: ( -1, 0 ) gives 180.
	return atan2f ( m [ 1 ], m [ 0 ]) * RAD_TO_DEG;
}

//----------------------------------------------------------------//
VEXOTransformBase::VEXOTransformBase () {

	LuaBinding::SetType ( this );
	// Gives the getters a valid matrix before the first update. mRigid is still false, so the
	// general inverse is used until a derived class reports a rigid matrix.
	this->mLocalToWorldMtx.Ident ();
}

//----------------------------------------------------------------//
VEXOTransformBase::~VEXOTransformBase () {
}
