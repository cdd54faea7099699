// VEXOAnimCurve: a key-framed float. Animations drive float attributes with
// it, timers report its keys as key frames, text boxes read its samples.
#pragma once

#include "sim/VEXOAnimCurveBase.h"

class VEXOAnimCurve : public virtual VEXOAnimCurveBase {
public:

	//----------------------------------------------------------------//
					VEXOAnimCurve		();
					~VEXOAnimCurve		() override;

	bool			ApplyValueAttrOp	( VEXOAttrOp& attrOp, uint32_t op ) override;
	void			GetDelta			( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span0, const VEXOAnimKeySpan& span1 ) override;
	float			GetSample			( uint32_t id ) const;
	float			GetValue			( float time ) const;
	float			GetValue			( const VEXOAnimKeySpan& span ) const;
	void			GetValue			( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span ) override;
	void			GetZero				( VEXOAttrOp& attrOp ) override;
	void			ReserveSamples		( uint32_t total ) override;
	void			SetSample			( uint32_t id, float value );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOAnimCurve"; }

protected:
	void			OnNodeUpdate		() override;

private:
	TQLeanArray < float >	mSamples;
	float			mValue = 0.0f;

	static int		_getValueAtTime		( lua_State* L );
	static int		_setKey				( lua_State* L );
};
