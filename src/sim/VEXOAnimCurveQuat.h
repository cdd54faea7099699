// VEXOAnimCurveQuat: a key-framed rotation, keyed and read as Euler angles
// in degrees and blended by spherical interpolation.
#pragma once

#include "foundation/TQQuaternion.h"
#include "sim/VEXOAnimCurveBase.h"

class VEXOAnimCurveQuat : public virtual VEXOAnimCurveBase {
public:

	//----------------------------------------------------------------//
					VEXOAnimCurveQuat	();
					~VEXOAnimCurveQuat	() override;

	bool			ApplyValueAttrOp	( VEXOAttrOp& attrOp, uint32_t op ) override;
	void			GetDelta			( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span0, const VEXOAnimKeySpan& span1 ) override;
	TQQuaternion	GetValue			( const VEXOAnimKeySpan& span ) const;
	void			GetValue			( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span ) override;
	void			GetZero				( VEXOAttrOp& attrOp ) override;
	void			ReserveSamples		( uint32_t total ) override;
	// Angles in degrees about the x, y and z axes.
	void			SetSample			( uint32_t id, float x, float y, float z );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOAnimCurveQuat"; }

	// The quaternion's heading turns about y, its attitude about z and its
	// bank about x; these keep that mapping in one place.
	static void		FromEuler			( TQQuaternion& quat, float x, float y, float z );
	static void		ToEuler				( const TQQuaternion& quat, float& x, float& y, float& z );

protected:
	void			OnNodeUpdate		() override;

private:
	TQLeanArray < TQQuaternion >	mSamples;
	TQQuaternion	mValue;

	static int		_getValueAtTime		( lua_State* L );
	static int		_setKey				( lua_State* L );
};
