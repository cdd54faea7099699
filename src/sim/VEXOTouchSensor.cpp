// VEXOTouchSensor: slot allocation, tap counting, the per-step reset and the
// touch queries.
#include "sim/VEXOTouchSensor.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQDeviceTime.h"
#include "foundation/TQStream.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOTouchSensor, VEXOSensor ) {

	//----------------------------------------------------------------//
	// touch:getActiveTouches (): the slot of each live touch
	static int _getActiveTouches ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOTouchSensor, "U" )
		if ( !lua_checkstack ( L, ( int )self->mActiveCount )) return 0;
		// The list is in order of arrival and still holds touches lifted in this step, since they
		// leave it only at the next Reset.
		for ( uint32_t i = 0; i < self->mActiveCount; ++i ) {
			state.Push ( self->mActiveStack [ i ]);
		}
		return ( int )self->mActiveCount;
	}

	//----------------------------------------------------------------//
	// touch:getTouch ( [ slot ] ): x, y, tap count
	static int _getTouch ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOTouchSensor, "U" )
		uint32_t slot = state.GetValue < uint32_t >( 2, 0 );
		// Without an argument this reads slot 0, not the first live touch as the flag queries do.
		// A free slot still answers, with the position and tap count its last touch left there.
		if ( slot >= MAX_TOUCHES ) return 0;
		const VEXOTouch& touch = self->mTouches [ slot ];
		return state.Push ( touch.mX, touch.mY, touch.mTapCount );
	}

	//----------------------------------------------------------------//
	// touch:setAcceptCancel ( accept ): whether a cancel calls the callback
	static int _setAcceptCancel ( lua_State* L ) {

		VEXO_LUA_SETUP ( VEXOTouchSensor, "UB" )
		self->mAcceptCancel = state.GetValue < bool >( 2, self->mAcceptCancel );
		return 0;
	}

	//----------------------------------------------------------------//
	// touch:down ( [ slot ] ), went down in this step; touch:isDown ( [ slot ] );
	// touch:up ( [ slot ] ), went up in this step: whether the touch in the
	// slot has FLAG set
	template < uint32_t FLAG >
	static int _flag ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTouchSensor, "U" )
		uint32_t slot;
		// With no live touch, the default slot is either UNKNOWN_TOUCH after a Clear, which gives
		// no result, or a freed slot whose state is 0, which gives false.
		if ( !self->GetSlotArg ( state, slot )) return 0;
		state.Push (( self->mTouches [ slot ].mState & FLAG ) != 0 );
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( TOUCH_CANCEL ),
		VEXO_CONST ( TOUCH_DOWN ),
		VEXO_CONST ( TOUCH_MOVE ),
		VEXO_CONST ( TOUCH_UP ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "down", _flag < DOWN > ),
		Handler ( "getActiveTouches", _getActiveTouches ),
		Handler ( "getTouch", _getTouch ),
		Method < &VEXOTouchSensor::HasTouches >( "hasTouches" ),
		Handler ( "isDown", _flag < IS_DOWN > ),
		Handler ( "setAcceptCancel", _setAcceptCancel ),
		Set < &VEXOTouchSensor::mTapMargin >( "setTapMargin", 50.0f ).Signature ( "UN" ),
		Set < &VEXOTouchSensor::mTapTime >( "setTapTime", 0.6f ).Signature ( "UN" ),
		Handler ( "up", _flag < UP > ),
	};
};

//================================================================//
// VEXOTouchSensor
//================================================================//

//----------------------------------------------------------------//
// While the history is full, further lifts go unrecorded until old ones expire.
void VEXOTouchSensor::AddTapHistory ( const VEXOTouch& touch ) {

	if ( this->mTapHistoryCount >= MAX_TOUCHES ) return;

	VEXOTouchHistory& record = this->mTapHistory [ this->mTapHistoryCount++ ];
	record.mTime = touch.mTime;
	record.mX = touch.mX;
	record.mY = touch.mY;
	record.mTapCount = touch.mTapCount;
}

//----------------------------------------------------------------//
uint32_t VEXOTouchSensor::CheckTaps ( float x, float y, float time ) const {

	int32_t best = 0;
	// The count is the largest among the matches, not their number, so the order of the records
	// does not matter.
	for ( uint32_t i = 0; i < this->mTapHistoryCount; ++i ) {
		const VEXOTouchHistory& record = this->mTapHistory [ i ];
		// Both edges are exclusive: with a margin of 50 and x at 100, a record at 51 or 149
		// matches, one at 50 or 150 does not.
		if ( record.mX <= x - this->mTapMargin || record.mX >= x + this->mTapMargin ) continue;
		if ( record.mY <= y - this->mTapMargin || record.mY >= y + this->mTapMargin ) continue;
		if ( record.mTime <= time - this->mTapTime ) continue;
		if (( int32_t )record.mTapCount > best ) {
			best = ( int32_t )record.mTapCount;
		}
	}
	return ( uint32_t )best;
}

//----------------------------------------------------------------//
void VEXOTouchSensor::Clear () {

	// Slots become free in ascending order, so the next touch takes slot 0. Only the state is
	// wiped; positions and tap counts stay readable.
	for ( uint32_t i = 0; i < MAX_TOUCHES; ++i ) {
		this->mActiveStack [ i ] = UNKNOWN_TOUCH;
		this->mAllocStack [ i ] = i;
		this->mTouches [ i ].mState = 0;
	}
	this->mActiveCount = 0;
	this->mTapHistoryCount = 0;
}

//----------------------------------------------------------------//
uint32_t VEXOTouchSensor::FindTouch ( uint32_t touchID ) const {

	// Lifted touches stay in this range until Reset, but HandleEvent has set their id to 0.
	for ( uint32_t i = 0; i < this->mActiveCount; ++i ) {
		uint32_t slot = this->mActiveStack [ i ];
		if ( this->mTouches [ slot ].mTouch == touchID ) return slot;
	}
	return UNKNOWN_TOUCH;
}

//----------------------------------------------------------------//
bool VEXOTouchSensor::GetSlotArg ( VEXOLuaState& state, uint32_t& slot ) const {

	slot = state.GetValue < uint32_t >( 2, this->mActiveStack [ 0 ]);
	return slot < MAX_TOUCHES;
}

//----------------------------------------------------------------//
void VEXOTouchSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	uint32_t eventType = eventStream.Read < uint32_t >( TOUCH_DOWN );

	if ( eventType == TOUCH_CANCEL ) {
		// Clearing comes before the callback, so a script that queries the sensor there finds no
		// touches. Cancelled touches get no up flag, and the next tap counts from 1 again.
		this->Clear ();
		if ( this->mAcceptCancel ) {
			this->RaiseCallback ( state, ( uint32_t )TOUCH_CANCEL );
		}
		return;
	}

	// These reads must keep the order and types that WriteEvent uses.
	uint32_t touchID = eventStream.Read < uint32_t >( 0 );
	float x = eventStream.Read < float >( 0.0f );
	float y = eventStream.Read < float >( 0.0f );
	float time = eventStream.Read < float >( 0.0f );

	uint32_t slot = this->FindTouch ( touchID );

	if ( eventType == TOUCH_DOWN ) {
		if ( slot == UNKNOWN_TOUCH ) {
			// A seventeenth touch is dropped, and so are its moves while all
			// slots stay taken.
			if ( this->mActiveCount >= MAX_TOUCHES ) return;

			slot = this->mAllocStack [ this->mActiveCount ];
			this->mActiveStack [ this->mActiveCount++ ] = slot;

			VEXOTouch& touch = this->mTouches [ slot ];
			touch.mState = IS_DOWN | DOWN;
			touch.mTime = time;
			touch.mX = x;
			touch.mY = y;
			touch.mTouch = touchID;
			// A record of count 1 nearby makes this touch count 2; with no match it is 1.
			touch.mTapCount = this->CheckTaps ( x, y, time ) + 1;
		}
		else {
			// A down event for a touch already live is how movement arrives: it updates the
			// position and time, keeps the tap count, and is reported to the callback as
			// TOUCH_MOVE.
			VEXOTouch& touch = this->mTouches [ slot ];
			touch.mState |= IS_DOWN;
			touch.mTime = time;
			touch.mX = x;
			touch.mY = y;
			eventType = TOUCH_MOVE;
		}
	}
	else {
		if ( slot == UNKNOWN_TOUCH ) return;

		VEXOTouch& touch = this->mTouches [ slot ];
		// This must run before the touch is overwritten and before CheckTaps, which can then find
		// the touch's own record. A touch of count 1 last heard of at 5.0 s and lifted at 5.1 s in
		// place reports 1. Lifted at 6.0 s, its record is older than the 0.6 s tap time and, with
		// no other match, it reports 0.
		this->AddTapHistory ( touch );
		touch.mTapCount = this->CheckTaps ( x, y, time );
		// Assigning drops IS_DOWN, which is what makes the next Reset free the slot.
		touch.mState = UP;
		touch.mTime = time;
		touch.mX = x;
		touch.mY = y;
		touch.mTouch = 0;
	}

	const VEXOTouch& touch = this->mTouches [ slot ];
	this->RaiseCallback ( state, eventType, slot, touch.mX, touch.mY, touch.mTapCount );
}

//----------------------------------------------------------------//
// Touches lifted in the previous step give up their slots now, so scripts
// can read a slot's up flag for one whole step.
void VEXOTouchSensor::Reset () {

	uint32_t kept = 0;
	uint32_t count = this->mActiveCount;
	// The live list is compacted in place: kept never passes i, so no unread entry is overwritten.
	// The loop runs to the saved count because mActiveCount shrinks with each freed slot.
	for ( uint32_t i = 0; i < count; ++i ) {
		uint32_t slot = this->mActiveStack [ i ];
		VEXOTouch& touch = this->mTouches [ slot ];
		if ( touch.mState & IS_DOWN ) {
			touch.mState &= ~( DOWN | UP );
			this->mActiveStack [ kept++ ] = slot;
		}
		else {
			touch.mState = 0;
			this->mActiveCount--;
			// The freed slot goes where the next touch looks. With slots 0, 1, 2 live and 1
			// lifted, the live list becomes 0, 2, the count 2, and the next touch takes slot 1.
			this->mAllocStack [ this->mActiveCount ] = slot;
		}
	}

	// Event times are compared with this clock, so the host must stamp events with device time.
	float cutoff = ( float )TQGetDeviceTime () - this->mTapTime;
	for ( uint32_t i = 0; i < this->mTapHistoryCount; ) {
		if ( this->mTapHistory [ i ].mTime < cutoff ) {
			// The last record fills the gap. The scan restarts, and ends because the history
			// shrinks each time.
			this->mTapHistory [ i ] = this->mTapHistory [ --this->mTapHistoryCount ];
			i = 0;
		}
		else {
			++i;
		}
	}

	// Freeing can leave the free slots out of order: lifting slots 0 and 1 together would hand out
	// 1 first. Once everything is idle, Clear restores the ascending order.
	if ( this->mActiveCount == 0 && this->mTapHistoryCount == 0 ) {
		this->Clear ();
	}
}

//----------------------------------------------------------------//
VEXOTouchSensor::VEXOTouchSensor () {

	LuaBinding::SetType ( this );
	// The two slot stacks have no initial values in the class, so they must be filled here before
	// any event or query.
	this->Clear ();
}

//----------------------------------------------------------------//
VEXOTouchSensor::~VEXOTouchSensor () {
}

//----------------------------------------------------------------//
void VEXOTouchSensor::WriteEvent ( TQStream& eventStream, uint32_t touchID, bool down, float x, float y, float time ) {

	eventStream.Write < uint32_t >( down ? TOUCH_DOWN : TOUCH_UP );
	eventStream.Write < uint32_t >( touchID );
	eventStream.Write < float >( x );
	eventStream.Write < float >( y );
	eventStream.Write < float >( time );
}

//----------------------------------------------------------------//
void VEXOTouchSensor::WriteEventCancel ( TQStream& eventStream ) {

	// The type stands alone, as HandleEvent returns on a cancel before reading further fields.
	eventStream.Write < uint32_t >( TOUCH_CANCEL );
}

