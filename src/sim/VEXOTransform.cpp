// VEXOTransform: field access, the matrix build and the move and seek methods.
#include "sim/VEXOTransform.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQFloat.h"
#include "sim/VEXOAnimCurveQuat.h"
#include "sim/VEXOEaseDriver.h"

#include <cmath>
#include <cstring>

namespace {

const uint32_t LOC_ROT_SCL [] = { VEXOTransform::ATTR_X_LOC, VEXOTransform::ATTR_X_ROT, VEXOTransform::ATTR_X_SCL };
const uint32_t LOC [] = { VEXOTransform::ATTR_X_LOC };
const uint32_t PIV [] = { VEXOTransform::ATTR_X_PIV };
const uint32_t ROT [] = { VEXOTransform::ATTR_X_ROT };
const uint32_t SCL [] = { VEXOTransform::ATTR_X_SCL };

// A transform as made (no pivot, location, turn or shear, scale 1) has this
// local matrix. It is the build's own result for those fields (the -0 is
// the x axis's z, minus the scale times the sine of no turn), so taking it
// gives the very bits the build would, signed zeros included. Its entries
// are known to the compiler, which folds a product with a parent to the
// parent's columns plus their signed zeros: the same operations on the
// same values that are not multiplications by 1.
const float NO_OFFSETS [ 6 ] = {};
const TQVec3D UNIT_SCALE = { 1.0f, 1.0f, 1.0f };
constexpr TQAffine3D UNTOUCHED_LOCAL = {{ 1.0f, 0.0f, -0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f }};

//----------------------------------------------------------------//
// Bit for bit: a -0 or a NaN is not untouched and takes the build.
bool SameBits ( const void* field, const void* value, size_t size ) {
	return memcmp ( field, value, size ) == 0;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOTransform, VEXOTransformBase ) {

	//----------------------------------------------------------------//
	// transform:addLoc, addPiv, addRot ( [ dx, dy, dz ] ); transform:addScl
	// ( [ dx [, dy, dz ] ] ): a scale's dy defaults to dx
	template < TQVec3D VEXOTransform::* VECTOR, bool SCALE >
	static int _addVector ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTransform, "U" )

		float x = state.GetValue < float >( 2, 0.0f );
		TQVec3D delta;
		delta.Init ( x, state.GetValue < float >( 3, SCALE ? x : 0.0f ), state.GetValue < float >( 4, 0.0f ));
		( self->*VECTOR ).Add ( delta );
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// transform:move ( [ dx, dy, dz, dxRot, dyRot, dzRot, dxScl, dyScl, dzScl, length, mode ] );
	// transform:moveLoc, movePiv, moveRot, moveScl ( [ dx, dy, dz, length, mode ] );
	// transform:seek ( [ x, y, z, xRot, yRot, zRot, xScl, yScl, zScl, length, mode ] );
	// transform:seekLoc, seekPiv, seekRot, seekScl ( [ x, y, z, length, mode ] ):
	// a sought scale defaults to 1, 1, 1
	template < const uint32_t* FIRST_ATTRS, uint32_t VECTORS, bool SEEK >
	static int _moveVectors ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTransform, "U" )

		VEXOEaseField fields [ 9 ];
		uint32_t count = self->GetEaseFields ( fields, FIRST_ATTRS, VECTORS, SEEK );
		return VEXOEaseDriver::MoveFields ( state, 2, *self, fields, count, SEEK );
	}

	//----------------------------------------------------------------//
	// transform:setShearByX ( [ yByX, zByX ] ), setShearByY ( [ xByY, zByY ] ),
	// setShearByZ ( [ xByZ, yByZ ] )
	template < uint32_t FIRST >
	static int _setShear ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTransform, "U" )

		self->mShear [ FIRST ] = state.GetValue < float >( 2, 0.0f );
		self->mShear [ FIRST + 1 ] = state.GetValue < float >( 3, 0.0f );
		// Scheduled, so the matrices follow even when nothing else changes.
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// transform:setLoc, setPiv, setRot ( [ x, y, z ] ); transform:setScl
	// ( [ x [, y, z ] ] ): a scale's y defaults to x, its z to 1
	template < TQVec3D VEXOTransform::* VECTOR, bool SCALE >
	static int _setVector ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTransform, "U" )

		float x = state.GetValue < float >( 2, 0.0f );
		( self->*VECTOR ).Init ( x, state.GetValue < float >( 3, SCALE ? x : 0.0f ), state.GetValue < float >( 4, SCALE ? 1.0f : 0.0f ));
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// transform:modelToWorld ( [ x, y, z ] ), worldToModel ( [ x, y, z ] )
	template < bool TO_WORLD >
	static int _transformPoint ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTransform, "U" )

		TQVec3D point;
		point.Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ));
		( TO_WORLD ? self->mLocalToWorldMtx : self->GetWorldToLocalMtx ()).Transform ( point );
		return state.Push ( point );
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_ATTR ( ATTR_ROTATE_QUAT ),
		VEXO_ATTR ( ATTR_TRANSLATE ),
		VEXO_ATTR ( ATTR_X_LOC ),
		VEXO_ATTR ( ATTR_X_PIV ),
		VEXO_ATTR ( ATTR_X_ROT ),
		VEXO_ATTR ( ATTR_X_SCL ),
		VEXO_ATTR ( ATTR_Y_LOC ),
		VEXO_ATTR ( ATTR_Y_PIV ),
		VEXO_ATTR ( ATTR_Y_ROT ),
		VEXO_ATTR ( ATTR_Y_SCL ),
		VEXO_ATTR ( ATTR_Z_LOC ),
		VEXO_ATTR ( ATTR_Z_PIV ),
		VEXO_ATTR ( ATTR_Z_ROT ),
		VEXO_ATTR ( ATTR_Z_SCL ),
		VEXO_ATTR ( INHERIT_LOC ),
		VEXO_ATTR ( INHERIT_TRANSFORM ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "addLoc", _addVector < &VEXOTransform::mLoc, false > ),
		Handler ( "addPiv", _addVector < &VEXOTransform::mPiv, false > ),
		Handler ( "addRot", _addVector < &VEXOTransform::mRot, false > ),
		Handler ( "addScl", _addVector < &VEXOTransform::mScale, true > ),
		Get < &VEXOTransform::mLoc >( "getLoc" ),
		Get < &VEXOTransform::mPiv >( "getPiv" ),
		Get < &VEXOTransform::mRot >( "getRot" ),
		Get < &VEXOTransform::mScale >( "getScl" ),
		Handler ( "modelToWorld", _transformPoint < true > ),
		Handler ( "move", _moveVectors < LOC_ROT_SCL, 3, false > ),
		Handler ( "moveLoc", _moveVectors < LOC, 1, false > ),
		Handler ( "movePiv", _moveVectors < PIV, 1, false > ),
		Handler ( "moveRot", _moveVectors < ROT, 1, false > ),
		Handler ( "moveScl", _moveVectors < SCL, 1, false > ),
		Handler ( "seek", _moveVectors < LOC_ROT_SCL, 3, true > ),
		Handler ( "seekLoc", _moveVectors < LOC, 1, true > ),
		Handler ( "seekPiv", _moveVectors < PIV, 1, true > ),
		Handler ( "seekRot", _moveVectors < ROT, 1, true > ),
		Handler ( "seekScl", _moveVectors < SCL, 1, true > ),
		Handler ( "setLoc", _setVector < &VEXOTransform::mLoc, false > ),
		Method < &VEXOTransform::SetParent >( "setParent" ).CheckSelfOnly (),
		Handler ( "setPiv", _setVector < &VEXOTransform::mPiv, false > ),
		Handler ( "setRot", _setVector < &VEXOTransform::mRot, false > ),
		Handler ( "setScl", _setVector < &VEXOTransform::mScale, true > ),
		Handler ( "setShearByX", _setShear < SHEAR_Y_BY_X > ),
		Handler ( "setShearByY", _setShear < SHEAR_X_BY_Y > ),
		Handler ( "setShearByZ", _setShear < SHEAR_X_BY_Z > ),
		Handler ( "worldToModel", _transformPoint < false > ),
	};
};

//================================================================//
// lua
//================================================================//

//================================================================//
// VEXOTransform
//================================================================//

//----------------------------------------------------------------//
bool VEXOTransform::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	if ( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOTransform >::GetID ()) {

		uint32_t index = VEXOAttrOp::IndexOf ( attrID );
		if ( index <= ATTR_Z_SCL ) {
			return attrOp.Apply ( *this->GetComponent ( index ), op, VEXOAttrOp::ATTR_READ_WRITE );
		}

		if ( index == ATTR_TRANSLATE ) {
			attrOp.mFlags = VEXOAttrOp::ATTR_READ_WRITE;
			if ( op == VEXOAttrOp::GET ) {
				attrOp.SetValue < TQVec3D >( this->mLoc );
			}
			else if (( op == VEXOAttrOp::SET ) && attrOp.IsType < TQVec3D >()) {
				this->mLoc = attrOp.GetValue < TQVec3D >( this->mLoc );
			}
			else if (( op == VEXOAttrOp::ADD ) && attrOp.IsType < TQVec3D >()) {
				this->mLoc.Add ( attrOp.GetValue < TQVec3D >( this->mLoc ));
			}
			return true;
		}

		if ( index == ATTR_ROTATE_QUAT ) {
			attrOp.mFlags = VEXOAttrOp::ATTR_WRITE;
			TQQuaternion rotation;
			switch ( op ) {
				case VEXOAttrOp::GET:
					// Write-only: a GET answers a zero quaternion.
					rotation.Set ( 0.0f, 0.0f, 0.0f, 0.0f );
					attrOp.SetValue < TQQuaternion >( rotation );
					return true;
				case VEXOAttrOp::SET:
					if ( !attrOp.IsType < TQQuaternion >()) return true;
					rotation = attrOp.GetValue < TQQuaternion >( rotation );
					break;
				case VEXOAttrOp::ADD:
					if ( !attrOp.IsType < TQQuaternion >()) return true;
					VEXOAnimCurveQuat::FromEuler ( rotation, this->mRot.mX, this->mRot.mY, this->mRot.mZ );
					rotation.Add ( attrOp.GetValue < TQQuaternion >( rotation ));
					break;
				default:
					return true;
			}
			VEXOAnimCurveQuat::ToEuler ( rotation, this->mRot.mX, this->mRot.mY, this->mRot.mZ );
			return true;
		}
	}
	return VEXOTransformBase::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
float* VEXOTransform::FindFloatField ( uint32_t attrID ) {

	bool component = ( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOTransform >::GetID ()) && ( VEXOAttrOp::IndexOf ( attrID ) <= ATTR_Z_SCL );
	return component ? this->GetComponent ( VEXOAttrOp::IndexOf ( attrID )) : VEXOTransformBase::FindFloatField ( attrID );
}

//----------------------------------------------------------------//
float* VEXOTransform::GetComponent ( uint32_t index ) {

	TQVec3D* vectors [] = { &this->mPiv, &this->mLoc, &this->mRot, &this->mScale };
	return &vectors [ index / 3 ]->mX + ( index % 3 );
}

//----------------------------------------------------------------//
void VEXOTransform::BuildLocal ( TQAffine3D& local ) {

	float& zRot = this->mRot.mZ;
	if ( zRot >= 360.0f ) {
		zRot = fmodf ( zRot, 360.0f );
	}
	else if ( zRot < 0.0f ) {
		zRot = fmodf ( zRot, 360.0f ) + 360.0f;
	}

	local.ScRoTr (
		this->mScale.mX, this->mScale.mY, this->mScale.mZ,
		this->mRot.mX * TQFloat::DEG_TO_RAD, this->mRot.mY * TQFloat::DEG_TO_RAD, zRot * TQFloat::DEG_TO_RAD,
		this->mLoc.mX, this->mLoc.mY, this->mLoc.mZ
	);

	const float* shear = this->mShear;
	if ( shear [ 0 ] || shear [ 1 ] || shear [ 2 ] || shear [ 3 ] || shear [ 4 ] || shear [ 5 ]) {
		// Each axis column becomes the linear part applied to that column of the shear.
		TQVec3D columns [ 3 ];
		columns [ 0 ].Init ( 1.0f, shear [ SHEAR_Y_BY_X ], shear [ SHEAR_Z_BY_X ]);
		columns [ 1 ].Init ( shear [ SHEAR_X_BY_Y ], 1.0f, shear [ SHEAR_Z_BY_Y ]);
		columns [ 2 ].Init ( shear [ SHEAR_X_BY_Z ], shear [ SHEAR_Y_BY_Z ], 1.0f );
		for ( uint32_t i = 0; i < 3; ++i ) {
			local.TransformVec ( columns [ i ]);
		}
		for ( uint32_t i = 0; i < 3; ++i ) {
			local.m [ i * 3 ] = columns [ i ].mX;
			local.m [ i * 3 + 1 ] = columns [ i ].mY;
			local.m [ i * 3 + 2 ] = columns [ i ].mZ;
		}
	}
}

//----------------------------------------------------------------//
// Most props under a body or another prop are untouched themselves: their
// local matrix is known without a build, and they have no pivot to apply.
void VEXOTransform::BuildTransforms () {

	uint32_t type = TQTypeID < VEXOTransform >::GetID ();
	TQAffine3D* parent = this->GetLinkedValue < TQAffine3D* >( VEXOAttrOp::PackID ( type, INHERIT_TRANSFORM ), nullptr );
	bool untouched = this->IsUntouched ();
	if ( parent && untouched ) {
		// A call of its own, so that the product sees the constant.
		this->mLocalToWorldMtx.Multiply ( UNTOUCHED_LOCAL, *parent );
		this->LocalToWorldChanged ();
		return;
	}

	TQAffine3D local;
	if ( untouched ) {
		local = UNTOUCHED_LOCAL;
	}
	else {
		this->BuildLocal ( local );
	}

	if ( parent ) {
		this->mLocalToWorldMtx.Multiply ( local, *parent );
	}
	else {
		this->mLocalToWorldMtx = local;
		TQAffine3D* locParent = this->GetLinkedValue < TQAffine3D* >( VEXOAttrOp::PackID ( type, INHERIT_LOC ), nullptr );
		if ( locParent ) {
			TQVec3D location = this->mLoc;
			locParent->Transform ( location );
			this->mLocalToWorldMtx.m [ 9 ] = location.mX;
			this->mLocalToWorldMtx.m [ 10 ] = location.mY;
			this->mLocalToWorldMtx.m [ 11 ] = location.mZ;
		}
	}

	if (( this->mPiv.mX != 0.0f ) || ( this->mPiv.mY != 0.0f ) || ( this->mPiv.mZ != 0.0f )) {
		TQVec3D offset = this->mPiv;
		this->mLocalToWorldMtx.TransformVec ( offset );
		this->mLocalToWorldMtx.m [ 9 ] -= offset.mX;
		this->mLocalToWorldMtx.m [ 10 ] -= offset.mY;
		this->mLocalToWorldMtx.m [ 11 ] -= offset.mZ;
	}

	this->LocalToWorldChanged ();
}

//----------------------------------------------------------------//
TQAffine3D VEXOTransform::GetBillboardMtx ( const TQAffine3D& billboard ) const {

	TQAffine3D linear = this->mLocalToWorldMtx;
	linear.m [ 9 ] = linear.m [ 10 ] = linear.m [ 11 ] = 0.0f;

	TQVec3D before = this->mPiv;
	linear.Transform ( before );

	TQAffine3D turned;
	turned.Multiply ( linear, billboard );

	TQVec3D after = this->mPiv;
	turned.Transform ( after );

	turned.m [ 9 ] = this->mLocalToWorldMtx.m [ 9 ] + before.mX - after.mX;
	turned.m [ 10 ] = this->mLocalToWorldMtx.m [ 10 ] + before.mY - after.mY;
	turned.m [ 11 ] = this->mLocalToWorldMtx.m [ 11 ] + before.mZ - after.mZ;
	return turned;
}

//----------------------------------------------------------------//
uint32_t VEXOTransform::GetEaseFields ( VEXOEaseField* fields, const uint32_t* firstAttrs, uint32_t vectors, bool seek ) {

	uint32_t type = TQTypeID < VEXOTransform >::GetID ();
	TQVec3D* byIndex [] = { &this->mPiv, &this->mLoc, &this->mRot, &this->mScale };

	uint32_t count = 0;
	for ( uint32_t v = 0; v < vectors; ++v ) {
		uint32_t first = firstAttrs [ v ];
		float* components = &byIndex [ first / 3 ]->mX;
		// Seeking a scale aims at 1 by default; everything else at 0.
		float fallback = ( seek && ( first == ATTR_X_SCL )) ? 1.0f : 0.0f;
		for ( uint32_t i = 0; i < 3; ++i ) {
			fields [ count ].mAttrID = VEXOAttrOp::PackID ( type, first + i );
			fields [ count ].mField = &components [ i ];
			fields [ count ].mDefault = fallback;
			++count;
		}
	}
	return count;
}

//----------------------------------------------------------------//
// Location first: most transforms that are not untouched are placed.
bool VEXOTransform::IsUntouched () const {

	return SameBits ( &this->mLoc, NO_OFFSETS, sizeof ( TQVec3D ))
		&& SameBits ( &this->mRot, NO_OFFSETS, sizeof ( TQVec3D ))
		&& SameBits ( &this->mScale, &UNIT_SCALE, sizeof ( TQVec3D ))
		&& SameBits ( &this->mPiv, NO_OFFSETS, sizeof ( TQVec3D ))
		&& SameBits ( this->mShear, NO_OFFSETS, sizeof ( this->mShear ));
}

//----------------------------------------------------------------//
void VEXOTransform::OnNodeUpdate () {
	this->BuildTransforms ();
}

//----------------------------------------------------------------//
// The first seven keys are the older file form, which kept only the x and y
// of pivot, location and scale and the z rotation. The rest came later; a
// file without them loads with each field at its construction value.
template < typename VISIT >
void VEXOTransform::VisitSavedFields ( VISIT visit ) {

	visit ( "mPiv.mX",			this->mPiv.mX,		0.0f );
	visit ( "mPiv.mY",			this->mPiv.mY,		0.0f );
	visit ( "mLoc.mX",			this->mLoc.mX,		0.0f );
	visit ( "mLoc.mY",			this->mLoc.mY,		0.0f );
	visit ( "mScale.mX",		this->mScale.mX,	1.0f );
	visit ( "mScale.mY",		this->mScale.mY,	1.0f );
	visit ( "mDegrees",			this->mRot.mZ,		0.0f );

	visit ( "mPiv.mZ",			this->mPiv.mZ,		0.0f );
	visit ( "mLoc.mZ",			this->mLoc.mZ,		0.0f );
	visit ( "mScale.mZ",		this->mScale.mZ,	1.0f );
	visit ( "mRot.mX",			this->mRot.mX,		0.0f );
	visit ( "mRot.mY",			this->mRot.mY,		0.0f );
	visit ( "mShear.mYByX",		this->mShear [ SHEAR_Y_BY_X ],	0.0f );
	visit ( "mShear.mZByX",		this->mShear [ SHEAR_Z_BY_X ],	0.0f );
	visit ( "mShear.mXByY",		this->mShear [ SHEAR_X_BY_Y ],	0.0f );
	visit ( "mShear.mZByY",		this->mShear [ SHEAR_Z_BY_Y ],	0.0f );
	visit ( "mShear.mXByZ",		this->mShear [ SHEAR_X_BY_Z ],	0.0f );
	visit ( "mShear.mYByZ",		this->mShear [ SHEAR_Y_BY_Z ],	0.0f );
}

//----------------------------------------------------------------//
void VEXOTransform::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {

	this->VisitSavedFields ([ & ]( const char* key, float& field, float fallback ) {
		field = state.GetField < float >( -1, key, fallback );
	});
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
void VEXOTransform::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {

	this->VisitSavedFields ([ & ]( const char* key, float& field, float fallback ) {
		state.SetField ( -1, key, field );
	});
}

//----------------------------------------------------------------//
// Scheduled either way, so the child follows a parent that stays still.
void VEXOTransform::SetParent ( VEXONode* parent ) {

	uint32_t inherit = VEXOAttrOp::PackID ( TQTypeID < VEXOTransform >::GetID (), INHERIT_TRANSFORM );
	if ( parent ) {
		this->SetAttrLink ( inherit, parent, VEXOAttrOp::PackID ( TQTypeID < VEXOTransformBase >::GetID (), TRANSFORM_TRAIT ));
	}
	else {
		this->ClearAttrLink ( inherit );
	}
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
VEXOTransform::VEXOTransform () {

	LuaBinding::SetType ( this );
	for ( float& shear : this->mShear ) {
		shear = 0.0f;
	}
	this->mPiv.Init ( 0.0f, 0.0f, 0.0f );
	this->mLoc.Init ( 0.0f, 0.0f, 0.0f );
	this->mScale.Init ( 1.0f, 1.0f, 1.0f );
	this->mRot.Init ( 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOTransform::~VEXOTransform () {
}

