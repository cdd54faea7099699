// VEXOAnimCurveBase: the keys of a key-framed function of time. It maps a
// time into the key range by a wrap mode and finds the key span around it;
// the value classes (float, quaternion, vector) hold one sample per key and
// interpolate. As a node its time is an input and its value an output.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "sim/VEXONode.h"

#include <functional>

//================================================================//
// VEXOAnimKey
//================================================================//
struct VEXOAnimKey {
	float		mTime = 0.0f;
	uint32_t	mMode = 0;		// a TQInterpolate mode
	float		mWeight = 0.0f;	// 1 follows the ease curve, 0 is linear
};

//================================================================//
// VEXOAnimKeySpan
//================================================================//
struct VEXOAnimKeySpan {
	uint32_t	mKeyID = 0;		// the key at or before the wrapped time
	float		mTime = 0.0f;	// 0..1 from that key to the next
	float		mCycle = 0.0f;	// whole repetitions in APPEND mode
};

//================================================================//
// VEXOAnimCurveBase
//================================================================//
class VEXOAnimCurveBase : public virtual VEXONode {
	VEXO_LUA_BASE_CLASS
public:
	enum {
		ATTR_TIME,
		ATTR_VALUE,
		TOTAL_ATTR,
	};

	enum {
		CLAMP,
		WRAP,
		MIRROR,
		APPEND,
	};

	// What FindKeyID answers for a time outside the keys.
	static const uint32_t NO_KEY = ( uint32_t )-1;

	//----------------------------------------------------------------//
					VEXOAnimCurveBase	();
					~VEXOAnimCurveBase	() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	uint32_t		FindKeyID			( float time ) const;
	void			GetDelta			( VEXOAttrOp& attrOp, float t0, float t1 );
	const VEXOAnimKey& GetKey			( uint32_t id ) const { return this->mKeys [ id ]; }
	float			GetLength			() const;
	VEXOAnimKeySpan	GetSpan				( float time ) const;
	void			GetValue			( VEXOAttrOp& attrOp, float time );
	// Keys and samples together; false, with both left as they were, when
	// the count cannot be had.
	bool			ReserveKeys			( uint32_t total );
	void			SetKey				( uint32_t id, float time, uint32_t mode, float weight );
	void			SetWrapMode			( uint32_t mode ) { this->mWrapMode = mode; }
	uint32_t		Size				() const { return this->mKeys.Size (); }
	float			WrapTime			( float time, float& cycle ) const;

	// The curve as a line strip of (time, value) points handed to the sink,
	// resolution + 1 of them; the graphics layer writes them. Curves whose
	// value is no float draw nothing.
	virtual void	Draw				( uint32_t resolution, const std::function < void ( float x, float y )>& sink ) {}

	// Supplied by each value class.
	virtual bool	ApplyValueAttrOp	( VEXOAttrOp& attrOp, uint32_t op ) = 0;
	virtual void	GetDelta			( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span0, const VEXOAnimKeySpan& span1 ) = 0;
	virtual void	GetValue			( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span ) = 0;
	virtual void	GetZero				( VEXOAttrOp& attrOp ) = 0;
	// False, with the samples left as they were, when the count cannot be had.
	virtual bool	ReserveSamples		( uint32_t total ) = 0;

protected:
	// The eased position inside a span: 0 at its key, 1 at the next.
	float			GetEasedPosition	( const VEXOAnimKeySpan& span ) const;

	float			mTime = 0.0f;

private:
	TQLeanArray < VEXOAnimKey >	mKeys;
	uint32_t		mWrapMode = CLAMP;
};
