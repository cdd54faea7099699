// VEXOTransform: the position of a placed object: pivot, location, Euler
// rotation in degrees, scale and shear, composed into the local-to-world
// matrix when the node updates, optionally under a parent's transform or
// only its location. Props, cameras and emitters derive from it.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaVec3D.h"
#include "sim/VEXOTransformBase.h"

struct VEXOEaseField;

class VEXOTransform : public VEXOTransformBase {
	VEXO_LUA_CLASS
public:
	enum {
		ATTR_X_PIV,
		ATTR_Y_PIV,
		ATTR_Z_PIV,
		ATTR_X_LOC,
		ATTR_Y_LOC,
		ATTR_Z_LOC,
		ATTR_X_ROT,
		ATTR_Y_ROT,
		ATTR_Z_ROT,
		ATTR_X_SCL,
		ATTR_Y_SCL,
		ATTR_Z_SCL,
		ATTR_ROTATE_QUAT,
		ATTR_TRANSLATE,
		INHERIT_LOC,
		INHERIT_TRANSFORM,
		TOTAL_ATTR,
	};

	// Shear values, each the amount one axis moves per unit of another.
	enum {
		SHEAR_Y_BY_X,
		SHEAR_Z_BY_X,
		SHEAR_X_BY_Y,
		SHEAR_Z_BY_Y,
		SHEAR_X_BY_Z,
		SHEAR_Y_BY_Z,
		TOTAL_SHEAR,
	};

	//----------------------------------------------------------------//
					VEXOTransform		();
					~VEXOTransform		() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	void			BuildTransforms		();
	float*			FindFloatField		( uint32_t attrID ) override;
	// The local-to-world matrix with its linear part turned by billboard
	// around the pivot, which keeps its world position.
	TQAffine3D		GetBillboardMtx		( const TQAffine3D& billboard ) const;
	const TQVec3D&	GetLoc				() const { return this->mLoc; }
	const TQVec3D&	GetPiv				() const { return this->mPiv; }
	const TQVec3D&	GetRot				() const { return this->mRot; }
	const TQVec3D&	GetScl				() const { return this->mScale; }
	void			SetLoc				( float x, float y, float z ) { this->mLoc.Init ( x, y, z ); }
	void			SetParent			( VEXONode* parent );
	void			SetPiv				( float x, float y, float z ) { this->mPiv.Init ( x, y, z ); }
	void			SetRot				( float x, float y, float z ) { this->mRot.Init ( x, y, z ); }
	void			SetScl				( float x, float y, float z ) { this->mScale.Init ( x, y, z ); }

	// Lua-facing
	// Fields read back from a saved table schedule the update.
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;

protected:
	void			OnNodeUpdate		() override;

private:
	// The local matrix from the fields; a z rotation outside [0, 360) is wrapped into it.
	void			BuildLocal			( TQAffine3D& local );
	// The float of a pivot, location, rotation or scale attribute index.
	float*			GetComponent		( uint32_t index );
	// Fills the table of a move or seek method: x, y, z of each vector, from
	// the attribute index of its x.
	uint32_t		GetEaseFields		( VEXOEaseField* fields, const uint32_t* firstAttrs, uint32_t vectors, bool seek );
	// True while every field holds its value as made, bit for bit.
	bool			IsUntouched			() const;
	// Calls visit ( key, field, default ) for each saved field.
	template < typename VISIT >
	void			VisitSavedFields	( VISIT visit );

	float			mShear [ TOTAL_SHEAR ];
	TQVec3D			mPiv;
	TQVec3D			mLoc;
	TQVec3D			mScale;
	TQVec3D			mRot;	// degrees
};
