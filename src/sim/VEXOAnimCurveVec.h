// VEXOAnimCurveVec: a key-framed three-component vector, interpolated
// component by component.
#pragma once

#include "foundation/TQMetaVec3D.h"
#include "sim/VEXOAnimCurveBase.h"

class VEXOAnimCurveVec : public virtual VEXOAnimCurveBase {
public:

	//----------------------------------------------------------------//
					VEXOAnimCurveVec	();
					~VEXOAnimCurveVec	() override;

	bool			ApplyValueAttrOp	( VEXOAttrOp& attrOp, uint32_t op ) override;
	void			GetDelta			( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span0, const VEXOAnimKeySpan& span1 ) override;
	TQVec3D			GetValue			( const VEXOAnimKeySpan& span ) const;
	void			GetValue			( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span ) override;
	void			GetZero				( VEXOAttrOp& attrOp ) override;
	void			ReserveSamples		( uint32_t total ) override;
	void			SetSample			( uint32_t id, float x, float y, float z );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOAnimCurveVec"; }

protected:
	void			OnNodeUpdate		() override;

private:
	TQLeanArray < TQVec3D >	mSamples;
	TQVec3D			mValue;

	static int		_getValueAtTime		( lua_State* L );
	static int		_setKey				( lua_State* L );
};
