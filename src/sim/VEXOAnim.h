// VEXOAnim: a timer that drives node attributes from animation curves. Each
// link names a curve, a target node and one of its attributes, and either
// sets the curve's value or adds its change; the longest curve sets the span.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOWeakPtr.h"
#include "foundation/TQLeanArray.h"
#include "sim/VEXOTimer.h"

class VEXOAnimCurveBase;

//================================================================//
// VEXOAnimLink
//================================================================//
struct VEXOAnimLink {
	VEXOAnimCurveBase*			mCurve = nullptr;	// Lua-retained by the animation
	VEXOWeakPtr < VEXONode >	mTarget;
	uint32_t					mAttrID = 0;
	bool						mRelative = false;	// adds the curve's change instead of setting its value
};

//================================================================//
// VEXOAnim
//================================================================//
class VEXOAnim : public VEXOTimer {
	VEXO_LUA_CLASS
public:
	//----------------------------------------------------------------//
					VEXOAnim			();
					~VEXOAnim			() override;

	void			Apply				( float time );
	void			Apply				( float t0, float t1 );
	void			ClearLinks			();
	float			GetLength			() const { return this->mLength; }
	// False, with the links left as they were, when the count cannot be had.
	bool			ReserveLinks		( uint32_t total );
	void			SetLink				( uint32_t idx, VEXOAnimCurveBase* curve, VEXONode* target, uint32_t attrID, bool relative );

protected:
	void			OnUpdate			( float step ) override;

private:
	float							mLength = 0.0f;
	TQLeanArray < VEXOAnimLink >	mLinks;
};
