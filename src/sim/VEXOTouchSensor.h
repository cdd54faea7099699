// VEXOTouchSensor: turns the host's touch events into up to 16 numbered touch
// slots with per-step down and up flags, counts repeated taps at one place,
// and calls a Lua callback for every event.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOSensor.h"

//================================================================//
// VEXOTouch
//================================================================//
struct VEXOTouch {
	uint32_t		mState = 0;
	float			mTime = 0.0f;		// seconds of device time of the touch's last event
	float			mX = 0.0f;
	float			mY = 0.0f;
	uint32_t		mTouch = 0;			// the host's id of the touch
	uint32_t		mTapCount = 0;
};

//================================================================//
// VEXOTouchHistory
//================================================================//
// A recently lifted touch that a new touch nearby may count as a repeated tap of.
struct VEXOTouchHistory {
	float			mTime = 0.0f;
	float			mX = 0.0f;
	float			mY = 0.0f;
	uint32_t		mTapCount = 0;
};

//================================================================//
// VEXOTouchSensor
//================================================================//
class VEXOTouchSensor : public VEXOSensor {
	VEXO_LUA_CLASS
public:
	enum {
		TOUCH_DOWN,
		TOUCH_MOVE,
		TOUCH_UP,
		TOUCH_CANCEL,
	};

	static const uint32_t MAX_TOUCHES		= 16;
	static const uint32_t UNKNOWN_TOUCH	= MAX_TOUCHES;

	//----------------------------------------------------------------//
					VEXOTouchSensor		();
					~VEXOTouchSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;
	bool			HasTouches			() const { return this->mActiveCount != 0; }
	void			Reset				() override;
	static void		WriteEvent			( TQStream& eventStream, uint32_t touchID, bool down, float x, float y, float time );
	static void		WriteEventCancel	( TQStream& eventStream );

private:
	void			AddTapHistory		( const VEXOTouch& touch );
	// The largest tap count of a lifted touch within the margin and the tap
	// time of (x, y, time); 0 when there is none.
	uint32_t		CheckTaps			( float x, float y, float time ) const;
	// Forgets every touch and every lifted touch.
	void			Clear				();
	// The slot of the live touch with the host's id, or UNKNOWN_TOUCH.
	uint32_t		FindTouch			( uint32_t touchID ) const;
	// Argument 2 as a slot, or the first live touch's; false when above 15.
	bool			GetSlotArg			( VEXOLuaState& state, uint32_t& slot ) const;

	bool				mAcceptCancel = false;
	// Slots of the live touches, in order of arrival, up to mActiveCount.
	uint32_t			mActiveStack [ MAX_TOUCHES ];
	// Free slots from mActiveCount on; the next touch takes the one there.
	uint32_t			mAllocStack [ MAX_TOUCHES ];
	uint32_t			mTapHistoryCount = 0;
	VEXOTouchHistory	mTapHistory [ MAX_TOUCHES ];
	VEXOTouch			mTouches [ MAX_TOUCHES ];
	uint32_t			mActiveCount = 0;
	float				mTapMargin = 50.0f;		// in the unit of the positions (pixels)
	float				mTapTime = 0.6f;
};
