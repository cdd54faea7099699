// VEXOTimer: an action that runs a time value across a span at a speed, in
// one of seven playback modes, and tells scripts about span ends, loops, span
// beginnings and passed key frames. Its time is a node attribute other nodes
// can follow; animations and ease drivers are timers.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOAction.h"
#include "sim/VEXONode.h"

class VEXOAnimCurve;

class VEXOTimer : public VEXOAction, public virtual VEXONode {
	VEXO_LUA_CLASS
public:
	enum {
		ATTR_TIME,
		TOTAL_ATTR,
	};

	enum {
		EVENT_TIMER_KEYFRAME = 2,
		EVENT_TIMER_LOOP,
		EVENT_TIMER_BEGIN_SPAN,
		EVENT_TIMER_END_SPAN,
	};

	enum {
		NORMAL,
		REVERSE,
		CONTINUE,
		CONTINUE_REVERSE,
		LOOP,
		LOOP_REVERSE,
		PING_PONG,
	};

	// A step that wraps a looping timer more often than this skips the
	// surplus spans arithmetically instead of reporting each of them.
	static const uint32_t MAX_WRAPS_PER_STEP = 8;

	//----------------------------------------------------------------//
					VEXOTimer			();
					~VEXOTimer			() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	void			DoStep				( float step );
	// The same, in the node queue the caller holds already, if any.
	void			DoStep				( float step, VEXONodeMgr* nodes );
	float			GetCycle			() const { return this->mCycle; }
	float			GetDirection		() const { return this->mDirection; }
	// The span's length; a span that ends before it starts counts as empty.
	float			GetLength			() const;
	float			GetNormalizedTime	() const;
	float			GetSpanStart		() const { return this->mSpanStart; }
	float			GetTime				() const;
	bool			IsDone				() override;
	void			OnBeginSpan			();
	void			OnEndSpan			();
	void			OnKeyframe			( uint32_t keyID, float time, float value );
	void			OnLoop				();
	void			SetCurve			( VEXOAnimCurve* curve );
	void			SetMode				( uint32_t mode );
	void			SetSpan				( float length );
	void			SetSpan				( float start, float end );
	// A speed that is not finite is ignored: it would make the time NaN for good.
	void			SetSpeed			( float speed );
	void			SetTime				( float time );

protected:
	void			OnStart				() override;
	void			OnUpdate			( float step ) override;

private:
	// Most timers have no curve: the check costs no call.
	void			GenerateKeyframeCallbacks	( float t0, float t1, bool end ) { if ( this->mCurve ) this->ReportKeyframes ( t0, t1, end ); }
	void			RaiseSpanEvents		();
	void			ReportKeyframes		( float t0, float t1, bool end );
	void			StepLoop			( float old, float length, bool continuing );
	void			StepLoopReverse		( float old, float length, bool continuing );
	void			StepPingPong		( float old, float length );

	VEXOAnimCurve*	mCurve = nullptr;
	float			mTime = 0.0f;
	float			mCycle = 0.0f;
	float			mSpeed = 1.0f;
	float			mDirection = 1.0f;
	uint32_t		mMode = NORMAL;
	float			mTimesExecuted = 0.0f;
	float			mSpanStart = 0.0f;
	float			mSpanEnd = 1.0f;
};

//----------------------------------------------------------------//
// Inline, as ease drivers read the time twice a step.
inline float VEXOTimer::GetLength () const {

	float length = this->mSpanEnd - this->mSpanStart;
	return ( length > 0.0f ) ? length : 0.0f;
}

//----------------------------------------------------------------//
inline float VEXOTimer::GetNormalizedTime () const {

	float length = this->GetLength ();
	if ( length <= 0.0f ) return 0.0f;
	return this->GetTime () / length;
}

//----------------------------------------------------------------//
inline float VEXOTimer::GetTime () const {

	if (( this->mMode == CONTINUE ) || ( this->mMode == CONTINUE_REVERSE )) {
		return this->mTime + ( this->mCycle * this->GetLength ());
	}
	return this->mTime;
}
