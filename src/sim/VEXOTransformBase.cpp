// VEXOTransformBase: world attributes and getters read from the matrix.
#include "sim/VEXOTransformBase.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaSetup.h"

#include <cmath>

namespace {

const float RAD_TO_DEG = 57.29577951308232f;

} // namespace

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// transform:getWorldDir () -> x, y, z of the x axis, normalized
int VEXOTransformBase::_getWorldDir ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOTransformBase, "U" )

	const float* m = self->mLocalToWorldMtx.m;
	TQVec3D direction;
	direction.Init ( m [ 0 ], m [ 1 ], m [ 2 ]);
	direction.Norm ();
	return state.Push ( direction );
}

//----------------------------------------------------------------//
// transform:getWorldLoc () -> x, y, z
int VEXOTransformBase::_getWorldLoc ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOTransformBase, "U" )

	const float* m = self->mLocalToWorldMtx.m;
	return state.Push ( m [ 9 ], m [ 10 ], m [ 11 ]);
}

//----------------------------------------------------------------//
// transform:getWorldRot () -> degrees
int VEXOTransformBase::_getWorldRot ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOTransformBase, "U" )
	state.Push ( self->GetWorldRot ());
	return 1;
}

//----------------------------------------------------------------//
// transform:getWorldScl () -> x, y, z
int VEXOTransformBase::_getWorldScl ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOTransformBase, "U" )

	TQVec3D stretch = self->mLocalToWorldMtx.GetStretch ();
	return state.Push ( stretch );
}

//================================================================//
// VEXOTransformBase
//================================================================//

//----------------------------------------------------------------//
bool VEXOTransformBase::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	if ( VEXOAttrOp::ClassOf ( attrID ) != TQTypeID < VEXOTransformBase >::GetID ()) {
		return VEXONode::ApplyAttrOp ( attrID, attrOp, op );
	}

	uint32_t index = VEXOAttrOp::IndexOf ( attrID );
	if ( index >= TOTAL_ATTR ) return false;

	// World values follow the matrix: SET and ADD are accepted and change nothing.
	attrOp.mFlags = VEXOAttrOp::ATTR_READ;
	if ( op != VEXOAttrOp::GET ) return true;

	const float* m = this->mLocalToWorldMtx.m;
	TQVec3D stretch;

	switch ( index ) {
		case ATTR_WORLD_X_LOC:	attrOp.SetValue < float >( m [ 9 ]); break;
		case ATTR_WORLD_Y_LOC:	attrOp.SetValue < float >( m [ 10 ]); break;
		case ATTR_WORLD_Z_LOC:	attrOp.SetValue < float >( m [ 11 ]); break;
		case ATTR_WORLD_Z_ROT:	attrOp.SetValue < float >( this->GetWorldRot ()); break;
		case ATTR_WORLD_X_SCL:
		case ATTR_WORLD_Y_SCL:
		case ATTR_WORLD_Z_SCL: {
			stretch = this->mLocalToWorldMtx.GetStretch ();
			float values [] = { stretch.mX, stretch.mY, stretch.mZ };
			attrOp.SetValue < float >( values [ index - ATTR_WORLD_X_SCL ]);
			break;
		}
		case TRANSFORM_TRAIT:
			attrOp.SetValue < TQAffine3D* >( &this->mLocalToWorldMtx );
			break;
		default:
			break;
	}
	return true;
}

//----------------------------------------------------------------//
const TQAffine3D& VEXOTransformBase::GetWorldToLocalMtx () const {

	if ( this->mWorldToLocalStale ) {
		this->mWorldToLocalMtx.Inverse ( this->mLocalToWorldMtx );
		this->mWorldToLocalStale = false;
	}
	return this->mWorldToLocalMtx;
}

//----------------------------------------------------------------//
float VEXOTransformBase::GetWorldRot () const {

	const float* m = this->mLocalToWorldMtx.m;
	return atan2f ( m [ 1 ], m [ 0 ]) * RAD_TO_DEG;
}

//----------------------------------------------------------------//
void VEXOTransformBase::RegisterLuaClass ( VEXOLuaState& state ) {

	uint32_t type = TQTypeID < VEXOTransformBase >::GetID ();
	state.SetField ( -1, "ATTR_WORLD_X_LOC",	VEXOAttrOp::PackID ( type, ATTR_WORLD_X_LOC ));
	state.SetField ( -1, "ATTR_WORLD_Y_LOC",	VEXOAttrOp::PackID ( type, ATTR_WORLD_Y_LOC ));
	state.SetField ( -1, "ATTR_WORLD_Z_LOC",	VEXOAttrOp::PackID ( type, ATTR_WORLD_Z_LOC ));
	state.SetField ( -1, "ATTR_WORLD_Z_ROT",	VEXOAttrOp::PackID ( type, ATTR_WORLD_Z_ROT ));
	state.SetField ( -1, "ATTR_WORLD_X_SCL",	VEXOAttrOp::PackID ( type, ATTR_WORLD_X_SCL ));
	state.SetField ( -1, "ATTR_WORLD_Y_SCL",	VEXOAttrOp::PackID ( type, ATTR_WORLD_Y_SCL ));
	state.SetField ( -1, "ATTR_WORLD_Z_SCL",	VEXOAttrOp::PackID ( type, ATTR_WORLD_Z_SCL ));
	state.SetField ( -1, "TRANSFORM_TRAIT",		VEXOAttrOp::PackID ( type, TRANSFORM_TRAIT ));
}

//----------------------------------------------------------------//
void VEXOTransformBase::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "getWorldDir",	_getWorldDir },
		{ "getWorldLoc",	_getWorldLoc },
		{ "getWorldRot",	_getWorldRot },
		{ "getWorldScl",	_getWorldScl },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOTransformBase::VEXOTransformBase () {

	this->SetType < VEXOTransformBase, VEXONode >( this );
	this->mLocalToWorldMtx.Ident ();
	this->mWorldToLocalMtx.Ident ();
}

//----------------------------------------------------------------//
VEXOTransformBase::~VEXOTransformBase () {
}
