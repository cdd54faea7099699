// VEXOTimer: playback modes, key-frame reports and the timer's Lua methods.
#include "sim/VEXOTimer.h"

#include "core/VEXOLog.h"
#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOAnimCurve.h"

#include <cmath>

namespace {

// A time computed by the wrap arithmetic that lies this close to the time a
// script asked for is taken to be that time, so setTime adds no float error.
const float TIME_SNAP = 0.00001f;

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOTimer, VEXOAction, VEXONode ) {

	//----------------------------------------------------------------//
	// timer:setSpan ( [ start, ] end )
	static int _setSpan ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTimer, "UN" )

		if ( state.IsType ( 3, LUA_TNUMBER )) {
			self->SetSpan ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 1.0f ));
		}
		else {
			// With one number the span starts at 0: setSpan ( 5 ) covers 0 to 5, while setSpan (
			// 2, 5 ) covers 2 to 5.
			self->SetSpan ( 0.0f, state.GetValue < float >( 2, 1.0f ));
		}
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_ATTR ( ATTR_TIME ),
		VEXO_CONST ( CONTINUE ),
		VEXO_CONST ( CONTINUE_REVERSE ),
		VEXO_CONST ( EVENT_TIMER_BEGIN_SPAN ),
		VEXO_CONST ( EVENT_TIMER_END_SPAN ),
		VEXO_CONST ( EVENT_TIMER_KEYFRAME ),
		VEXO_CONST ( EVENT_TIMER_LOOP ),
		VEXO_CONST ( LOOP ),
		VEXO_CONST ( LOOP_REVERSE ),
		VEXO_CONST ( NORMAL ),
		VEXO_CONST ( PING_PONG ),
		VEXO_CONST ( REVERSE ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Get < &VEXOTimer::mSpeed >( "getSpeed" ),
		Method < &VEXOTimer::GetTime >( "getTime" ),
		Get < &VEXOTimer::mTimesExecuted >( "getTimesExecuted" ),
		Method < &VEXOTimer::SetCurve >( "setCurve" ).CheckSelfOnly (),
		Method < &VEXOTimer::SetMode >( "setMode", NORMAL ),
		Handler ( "setSpan", _setSpan ),
		Method < &VEXOTimer::SetSpeed >( "setSpeed", 1.0f ),
		Method < &VEXOTimer::SetTime >( "setTime", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOTimer
//================================================================//

//----------------------------------------------------------------//
bool VEXOTimer::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	// The class part must match as well as the index, since another class may use the same index
	// for an attribute of its own; those ids go on to VEXONode.
	if (( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOTimer >::GetID ()) && ( VEXOAttrOp::IndexOf ( attrID ) == ATTR_TIME )) {
		// ATTR_TIME is the only attribute: it follows the timer and is never written.
		attrOp.mFlags = VEXOAttrOp::ATTR_READ;
		if ( op == VEXOAttrOp::GET ) {
			attrOp.SetValue < float >( this->GetTime ());
		}
		return true;
	}
	return VEXONode::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
void VEXOTimer::DoStep ( float step ) {
	this->DoStep ( step, VEXOActionMgr::GetNodeMgr ());
}

//----------------------------------------------------------------//
void VEXOTimer::DoStep ( float step, VEXONodeMgr* nodes ) {

	float length = this->GetLength ();

	// An empty span ends at once, also on the zero step that follows a
	// start, so that an ease driver over it applies its whole change.
	if ( length <= 0.0f ) {
		// No span events are raised here and mTimesExecuted stays as it is. The looping modes also
		// keep their mCycle.
		this->mTime = this->mSpanStart;
		if ( this->mMode == NORMAL ) this->mCycle = 1.0f;
		if ( this->mMode == REVERSE ) this->mCycle = -1.0f;
		this->Stop ();
		if ( nodes ) {
			this->ScheduleUpdateIfSeenIn ( *nodes );
		}
		return;
	}

	// VEXOSim takes a step of length 0 when its clock resets. It moves nothing, so no keys, events
	// or node update follow.
	if ( step == 0.0f ) return;

	float old = this->mTime;
	// Direction and speed both carry a sign: from 3, a step of 0.5 at speed 2 gives 4 forwards and
	// 2 backwards.
	this->mTime = old + ( this->mSpeed * step * this->mDirection );

	switch ( this->mMode ) {

		case NORMAL:
			if ( this->mTime < this->mSpanEnd ) {
				this->GenerateKeyframeCallbacks ( old, this->mTime, false );
			}
			else {
				// Landing exactly on the end finishes the span too. In a span of 0 to 1, a move
				// from 0.9 to 1.1 is cut back to 1, so listeners see the end time and not the
				// overshoot.
				this->mTime = this->mSpanEnd;
				this->GenerateKeyframeCallbacks ( old, this->mSpanEnd, true );
				this->mCycle = 1.0f;
				// The end event comes after the keys and the final cycle value, and before Stop,
				// so its listeners see a timer that has arrived but is not yet stopped by this
				// step.
				this->OnEndSpan ();
				this->Stop ();
			}
			break;

		case REVERSE:
			if ( this->mTime >= this->mSpanStart ) {
				this->GenerateKeyframeCallbacks ( old, this->mTime, false );
			}
			else {
				this->mTime = this->mSpanStart;
				this->GenerateKeyframeCallbacks ( old, this->mSpanStart, true );
				this->mCycle = -1.0f;
				this->OnEndSpan ();
				this->Stop ();
			}
			break;

		case CONTINUE:
		case LOOP:
			// The last argument makes CONTINUE count its wraps in mCycle; LOOP wraps the same way
			// but leaves mCycle alone.
			this->StepLoop ( old, length, this->mMode == CONTINUE );
			break;

		case CONTINUE_REVERSE:
		case LOOP_REVERSE:
			this->StepLoopReverse ( old, length, this->mMode == CONTINUE_REVERSE );
			break;

		case PING_PONG:
			this->StepPingPong ( old, length );
			break;

		default:
			break;
	}

	if ( nodes ) {
		this->ScheduleUpdateIfSeenIn ( *nodes );
	}
}

//----------------------------------------------------------------//
bool VEXOTimer::IsDone () {

	if ( this->mMode == NORMAL ) {
		// The playing range is half open: a NORMAL timer at its start is not done, at its end it
		// is. REVERSE mirrors this, and the other modes run until they are stopped.
		return ( this->mTime < this->mSpanStart ) || ( this->mTime >= this->mSpanEnd );
	}
	if ( this->mMode == REVERSE ) {
		return ( this->mTime <= this->mSpanStart ) || ( this->mTime > this->mSpanEnd );
	}
	return false;
}

//----------------------------------------------------------------//
void VEXOTimer::OnBeginSpan () {

	this->Raise ( EVENT_TIMER_BEGIN_SPAN, this->mTimesExecuted );
}

//----------------------------------------------------------------//
void VEXOTimer::OnEndSpan () {

	this->Raise ( EVENT_TIMER_END_SPAN, this->mTimesExecuted );
	// Counted after the event, so the first span ends with number 0 and the begin event that
	// follows a wrap carries 1.
	this->mTimesExecuted += 1.0f;
}

//----------------------------------------------------------------//
void VEXOTimer::OnKeyframe ( uint32_t keyID, float time, float value ) {

	// Key ids count from 0 in the curve and from 1 in Lua, so key 0 is reported as 1.
	this->Raise ( EVENT_TIMER_KEYFRAME, keyID + 1, this->mTimesExecuted, time, value );
}

//----------------------------------------------------------------//
void VEXOTimer::OnLoop () {

	this->Raise ( EVENT_TIMER_LOOP );
}

//----------------------------------------------------------------//
void VEXOTimer::OnStart () {

	// The current direction picks the starting boundary, and a time set before the start is
	// replaced. Time, cycle and count are all in place before the begin event reaches a listener.
	this->mTime = ( this->mDirection > 0.0f ) ? this->mSpanStart : this->mSpanEnd;
	this->mCycle = 0.0f;
	this->mTimesExecuted = 0.0f;
	this->OnBeginSpan ();
}

//----------------------------------------------------------------//
void VEXOTimer::OnUpdate ( float step ) {
	this->DoStep ( step );
}

//----------------------------------------------------------------//
void VEXOTimer::RaiseSpanEvents () {

	// The order matters: OnEndSpan raises the count, so the begin event at the end of this
	// sequence already has the number of the new span.
	this->OnEndSpan ();
	this->OnLoop ();
	this->OnBeginSpan ();
}

//----------------------------------------------------------------//
// Keys fire over [ t0, t1 ) in the direction of travel; with the end flag
// the first key at or past t1 fires too. The walk reads the curve again after
// every listener, which may edit it.
void VEXOTimer::ReportKeyframes ( float t0, float t1, bool end ) {

	// No distance means no keys. A wrap that lands exactly on a boundary leaves the key there to
	// the next step, whose range includes its own starting time.
	if ( t0 == t1 ) return;
	VEXOAnimCurve* curve = this->mCurve;
	// A curve must be set before this is called. An empty one is left here, before the Retain,
	// because the backward walk reads key 0.
	if ( !curve->Size ()) return;

	// A listener may drop the curve from the timer: keep it alive for the walk.
	curve->Retain ();

	uint32_t keyID = curve->FindKeyID ( t0 );

	if ( t0 < t1 ) {

		// Starting at key 0 is right even when t0 lies outside the keys, as the range test below
		// passes over those before t0.
		if ( keyID == ( uint32_t )-1 ) {
			keyID = 0;
		}
		for ( ; keyID < curve->Size (); ++keyID ) {
			float keyTime = curve->GetKey ( keyID ).mTime;
			// With keys at 0, 0.5 and 1, a move from 0.4 to 0.5 reports nothing and the next one,
			// from 0.5, reports that key: t1 is left out so that it does not fire twice. A move
			// from 0.4 to 1 with the end flag reports 0.5 and 1.
			if ((( t0 <= keyTime ) && ( keyTime < t1 )) || ( end && ( keyTime >= t1 ))) {
				this->OnKeyframe ( keyID, keyTime, curve->GetSample ( keyID ));
				// The listener may have removed keys, so the id is checked before the key is read
				// again.
				if ( keyID >= curve->Size ()) break;
				keyTime = curve->GetKey ( keyID ).mTime;
			}
			// Leaving at the first key not before t1 keeps the end flag from firing more than one
			// key there.
			if ( !( keyTime < t1 )) break;
		}
	}
	else {

		if ( keyID == ( uint32_t )-1 ) {
			// Past the last key the walk starts there; before the first there is nothing.
			keyID = ( t0 > curve->GetKey ( 0 ).mTime ) ? curve->Size () - 1 : ( uint32_t )-1;
		}
		// The id is unsigned: stepping down from 0 wraps to the largest value, which fails the
		// size test and ends the walk. The "nothing" value set above skips the loop in the same
		// way.
		for ( ; keyID < curve->Size (); --keyID ) {
			float keyTime = curve->GetKey ( keyID ).mTime;
			// The mirror of the forward range: from 1 down to 0.5, a key at 1 fires and one at 0.5
			// waits for the next step.
			if ((( t1 < keyTime ) && ( keyTime <= t0 )) || ( end && ( keyTime <= t1 ))) {
				this->OnKeyframe ( keyID, keyTime, curve->GetSample ( keyID ));
				if ( keyID >= curve->Size ()) break;
				keyTime = curve->GetKey ( keyID ).mTime;
			}
			if ( !( keyTime > t1 )) break;
		}
	}

	// The breaks above leave just their loop, so they all come through here to match the Retain.
	// The curve must not be used after this line.
	curve->Release ();
}

//----------------------------------------------------------------//
void VEXOTimer::SetCurve ( VEXOAnimCurve* curve ) {

	this->LuaReplace ( this->mCurve, curve );
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
void VEXOTimer::SetMode ( uint32_t mode ) {

	this->mMode = mode;
	bool backwards = ( mode == REVERSE ) || ( mode == CONTINUE_REVERSE ) || ( mode == LOOP_REVERSE );
	// PING_PONG begins forwards, so setting it again in the middle of a way back turns the timer
	// round.
	this->mDirection = backwards ? -1.0f : 1.0f;
}

//----------------------------------------------------------------//
void VEXOTimer::SetSpan ( float length ) {
	this->SetSpan ( 0.0f, length );
}

//----------------------------------------------------------------//
void VEXOTimer::SetSpan ( float start, float end ) {
	// The current time is not moved, so it may lie outside the new span.
	this->mSpanStart = start;
	this->mSpanEnd = end;
}

//----------------------------------------------------------------//
void VEXOTimer::SetSpeed ( float speed ) {

	// An infinite or NaN speed would spoil mTime on the next step, so the old speed is kept. Zero
	// and negative speeds are accepted.
	if ( std::isfinite ( speed )) {
		this->mSpeed = speed;
	}
}

//----------------------------------------------------------------//
void VEXOTimer::SetTime ( float time ) {

	float length = this->GetLength ();

	if ( length <= 0.0f ) {
		// An empty span is handled apart because the wrapping below divides by the length. Both
		// comparisons rely on the numeric order of the mode constants.
		if ( this->mMode <= PING_PONG ) {
			this->mTime = this->mSpanStart;
			if ( this->mMode >= CONTINUE ) this->mCycle = 0.0f;
		}
	}
	else {

		double spans = ( time - this->mSpanStart ) / ( double )length;
		// Floor, not truncation, keeps times before the span inside it. For a span of 2 to 6, time
		// 9 is 1.75 spans, which gives whole 1 and wrapped 5; time 1 is -0.25 spans, which gives
		// whole -1 and wrapped 5 as well.
		double whole = floor ( spans );
		float wrapped = ( float )( this->mSpanStart + ( length * ( spans - whole )));

		switch ( this->mMode ) {
			case NORMAL:
			case REVERSE:
				this->mTime = ( time < this->mSpanStart ) ? this->mSpanStart : (( time < this->mSpanEnd ) ? time : this->mSpanEnd );
				break;
			case CONTINUE:
			case CONTINUE_REVERSE:
				this->mTime = wrapped;
				// The whole spans are kept, so nothing is lost by wrapping: in the example above,
				// 1 span of 4 plus 5 is 9 again.
				this->mCycle = ( float )whole;
				break;
			case LOOP:
			case LOOP_REVERSE:
				this->mTime = wrapped;
				this->mCycle = 0.0f;
				break;
			case PING_PONG:
				this->mTime = wrapped;
				this->mCycle = 0.0f;
				// The whole count may be negative or too large for uint32_t, and a plain cast of
				// such a double is undefined in C++, so it is converted by the helper before the
				// odd-even test.
				this->mDirection = ( VEXOConvert::ToUnsigned < uint32_t >( whole ) & 1 ) ? -1.0f : 1.0f;
				break;
			default:
				break;
		}
	}

	// A time that was wrapped by whole spans is too far off to snap: 5 stays 5 when 9 was asked
	// for.
	if ( fabsf ( this->mTime - time ) < TIME_SNAP ) {
		this->mTime = time;
	}
	// Setting the time raises no span or key events itself.
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
// Forward wrapping for LOOP and CONTINUE. Spans beyond the bound are skipped
// in one subtraction: their events would only repeat.
void VEXOTimer::StepLoop ( float old, float length, bool continuing ) {

	// Local copies: a listener that changes the span during this step does not move the boundaries
	// of the wraps still to come.
	float start = this->mSpanStart;
	float end = this->mSpanEnd;

	if ( this->mTime < end ) {
		this->GenerateKeyframeCallbacks ( old, this->mTime, false );
		return;
	}
	this->GenerateKeyframeCallbacks ( old, end, true );

	// For a span of 0 to 1, time 3.4 is 3 spans, and the loop below brings it to 2.4, 1.4 and 0.4.
	double spans = floor (( this->mTime - start ) / ( double )length );
	if ( spans > MAX_WRAPS_PER_STEP ) {
		double skipped = spans - MAX_WRAPS_PER_STEP;
		this->mTime = ( float )( this->mTime - ( skipped * length ));
		// Skipped spans still count in the cycle, but not in mTimesExecuted, which grows with the
		// end events.
		if ( continuing ) this->mCycle = ( float )( this->mCycle + skipped );
	}

	for ( uint32_t wraps = 0; this->mTime >= end; ++wraps ) {
		if ( wraps > MAX_WRAPS_PER_STEP ) {
			// Rounding (or an infinite step) left the time past the end.
			this->mTime = start;
			break;
		}
		this->mTime -= length;
		if ( continuing ) this->mCycle += 1.0f;
		// Listeners run after the time and cycle have moved by one span; with more wraps left, the
		// time they see is still at or past the end.
		this->RaiseSpanEvents ();
		// A wrap with more to follow reports the whole span up to its end; the last one reports
		// just the part reached, such as 0 to 0.4.
		float reached = ( this->mTime < end ) ? this->mTime : end;
		this->GenerateKeyframeCallbacks ( start, reached, reached == end );
	}
}

//----------------------------------------------------------------//
void VEXOTimer::StepLoopReverse ( float old, float length, bool continuing ) {

	float start = this->mSpanStart;
	float end = this->mSpanEnd;

	// The range is open at the other side here: a time exactly at the start wraps to the end.
	if ( this->mTime > start ) {
		this->GenerateKeyframeCallbacks ( old, this->mTime, false );
		return;
	}
	this->GenerateKeyframeCallbacks ( old, start, true );

	// For a span of 0 to 1, time -2.4 is 3.4 below the end, so 3 wraps lead through -1.4 and -0.4
	// to 0.6.
	double spans = floor (( end - this->mTime ) / ( double )length );
	if ( spans > MAX_WRAPS_PER_STEP ) {
		double skipped = spans - MAX_WRAPS_PER_STEP;
		this->mTime = ( float )( this->mTime + ( skipped * length ));
		if ( continuing ) this->mCycle = ( float )( this->mCycle - skipped );
	}

	for ( uint32_t wraps = 0; this->mTime <= start; ++wraps ) {
		if ( wraps > MAX_WRAPS_PER_STEP ) {
			this->mTime = end;
			break;
		}
		this->mTime += length;
		// Backward wraps count down, so three of them from 0 leave the cycle at -3.
		if ( continuing ) this->mCycle -= 1.0f;
		this->RaiseSpanEvents ();
		float reached = ( this->mTime > start ) ? this->mTime : start;
		this->GenerateKeyframeCallbacks ( end, reached, reached == start );
	}
}

//----------------------------------------------------------------//
// Each bounce reflects the time at the boundary it crossed and turns the
// direction; keys between the old time and that boundary are not reported.
void VEXOTimer::StepPingPong ( float old, float length ) {

	float start = this->mSpanStart;
	float end = this->mSpanEnd;

	if (( start <= this->mTime ) && ( this->mTime < end )) {
		this->GenerateKeyframeCallbacks ( old, this->mTime, false );
		return;
	}

	// Whole there-and-back periods change neither the time nor the direction.
	double period = 2.0 * length;
	double overshoot = ( this->mTime >= end ) ? ( this->mTime - end ) : ( start - this->mTime );
	if ( overshoot > period * MAX_WRAPS_PER_STEP ) {
		// Cutting whole periods removes an even number of bounces, which is why the direction
		// needs no change.
		double periods = floor ( overshoot / period ) - MAX_WRAPS_PER_STEP;
		double shift = periods * period;
		this->mTime = ( float )(( this->mTime >= end ) ? ( this->mTime - shift ) : ( this->mTime + shift ));
	}

	for ( uint32_t bounces = 0; ; ++bounces ) {

		// After the cut, less than MAX_WRAPS_PER_STEP + 1 periods remain, at two bounces each, so
		// ordinary times finish within this bound. It stops a time that rounding or a NaN keeps
		// from settling.
		if ( bounces > ( 2 * MAX_WRAPS_PER_STEP ) + 2 ) {
			this->mTime = ( this->mDirection > 0.0f ) ? start : end;
			break;
		}

		if ( this->mTime < start ) {
			this->mTime = start + ( start - this->mTime );
			float reached = ( this->mTime < end ) ? this->mTime : end;
			this->GenerateKeyframeCallbacks ( start, reached, reached == end );
		}
		else {
			// In a span of 0 to 1, time 2.3 reflects at the end to -0.3, and the next bounce
			// reflects that at the start to 0.3.
			this->mTime = end - ( this->mTime - end );
			float reached = ( this->mTime > start ) ? this->mTime : start;
			this->GenerateKeyframeCallbacks ( end, reached, reached == start );
		}
		// Turned before the events, so that listeners already find the new direction.
		this->mDirection = -this->mDirection;
		this->RaiseSpanEvents ();

		// The end itself is accepted here, unlike in the test at the top: a time exactly there
		// reflects onto itself and would otherwise bounce on the spot until the bound.
		if (( this->mTime == end ) || (( start <= this->mTime ) && ( this->mTime < end ))) break;
	}
}

//----------------------------------------------------------------//
VEXOTimer::VEXOTimer () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOTimer::~VEXOTimer () {

	// Gives up the curve that SetCurve took through LuaReplace.
	this->LuaRelease ( this->mCurve );
}

