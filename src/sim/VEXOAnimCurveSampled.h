// VEXOAnimCurveSampled: one sample per key of a key-framed curve, read at a
// time by the key span around it. The float, vector and rotation curves are
// instances of it; each supplies only what its sample type does differently:
//
//	static const int SAMPLE_ARGS;			numbers one sample takes in Lua
//	static int PushSample ( VEXOLuaState&, const SAMPLE& );		returns the count pushed
//	static SAMPLE ReadSample ( VEXOLuaState&, int idx );
//
// and, to blend other than linearly, its own static Interpolate.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOAnimCurveBase.h"

//================================================================//
// VEXOAnimSample
//================================================================//
// The arithmetic of a sample: plain operators for floats, the component-wise
// members of the vector and quaternion types for the others.
namespace VEXOAnimSample {

inline void Add ( float& value, float other ) { value += other; }
inline void Scale ( float& value, float factor ) { value *= factor; }
inline void Sub ( float& value, float other ) { value -= other; }

template < typename SAMPLE >
void Add ( SAMPLE& value, const SAMPLE& other ) { value.Add ( other ); }

template < typename SAMPLE >
void Scale ( SAMPLE& value, float factor ) { value.Scale ( factor ); }

template < typename SAMPLE >
void Sub ( SAMPLE& value, const SAMPLE& other ) { value.Sub ( other ); }

} // namespace VEXOAnimSample

//================================================================//
// VEXOAnimCurveSampled
//================================================================//
template < typename CURVE, typename SAMPLE >
class VEXOAnimCurveSampled : public virtual VEXOAnimCurveBase {
public:

	//----------------------------------------------------------------//
	bool ApplyValueAttrOp ( VEXOAttrOp& attrOp, uint32_t op ) override {

		attrOp.mFlags = VEXOAttrOp::ATTR_READ_WRITE;
		switch ( op ) {
			case VEXOAttrOp::GET:
				attrOp.SetValue < SAMPLE >( this->mValue );
				break;
			case VEXOAttrOp::SET:
				if ( attrOp.IsType < SAMPLE >()) {
					this->mValue = attrOp.GetValue < SAMPLE >( this->mValue );
				}
				break;
			case VEXOAttrOp::ADD:
				if ( attrOp.IsType < SAMPLE >()) {
					VEXOAnimSample::Add ( this->mValue, attrOp.GetValue < SAMPLE >( this->mValue ));
				}
				break;
			default:
				break;
		}
		return true;
	}

	//----------------------------------------------------------------//
	void GetDelta ( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span0, const VEXOAnimKeySpan& span1 ) override {

		SAMPLE delta = this->GetValue ( span1 );
		VEXOAnimSample::Sub ( delta, this->GetValue ( span0 ));
		attrOp.SetValue < SAMPLE >( delta );
	}

	//----------------------------------------------------------------//
	// Zero for a key the curve has no sample of.
	SAMPLE GetSample ( uint32_t id ) const {
		return ( id < this->mSamples.Size ()) ? this->mSamples [ id ] : SAMPLE {};
	}

	//----------------------------------------------------------------//
	SAMPLE GetValue ( float time ) const {
		return this->GetValue ( this->GetSpan ( time ));
	}

	//----------------------------------------------------------------//
	// In APPEND mode every whole repetition adds the change from the first
	// sample to the last, by plain component arithmetic for every sample type.
	SAMPLE GetValue ( const VEXOAnimKeySpan& span ) const {

		uint32_t total = this->mSamples.Size ();
		if ( !total ) return SAMPLE {};

		SAMPLE value = this->mSamples [ span.mKeyID ];
		float position = this->GetEasedPosition ( span );
		if ( position > 0.0f ) {
			value = CURVE::Interpolate ( value, this->mSamples [ span.mKeyID + 1 ], position );
		}
		if (( span.mCycle != 0.0f ) && ( total > 1 )) {
			SAMPLE gain = this->mSamples [ total - 1 ];
			VEXOAnimSample::Sub ( gain, this->mSamples [ 0 ]);
			VEXOAnimSample::Scale ( gain, span.mCycle );
			VEXOAnimSample::Add ( value, gain );
		}
		return value;
	}

	//----------------------------------------------------------------//
	void GetValue ( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span ) override {
		attrOp.SetValue < SAMPLE >( this->GetValue ( span ));
	}

	//----------------------------------------------------------------//
	void GetZero ( VEXOAttrOp& attrOp ) override {
		attrOp.SetValue < SAMPLE >( SAMPLE {});
	}

	//----------------------------------------------------------------//
	// The default blend: linear, component by component.
	static SAMPLE Interpolate ( const SAMPLE& from, const SAMPLE& to, float position ) {

		SAMPLE change = to;
		VEXOAnimSample::Sub ( change, from );
		VEXOAnimSample::Scale ( change, position );
		SAMPLE value = from;
		VEXOAnimSample::Add ( value, change );
		return value;
	}

	//----------------------------------------------------------------//
	// New samples are all zero.
	bool ReserveSamples ( uint32_t total ) override {
		return this->mSamples.TryInit ( total );
	}

	//----------------------------------------------------------------//
	void SetSample ( uint32_t id, const SAMPLE& value ) {
		if ( id < this->mSamples.Size ()) {
			this->mSamples [ id ] = value;
		}
	}

	//----------------------------------------------------------------//
	// Adds the methods every curve has over its samples (getValueAtTime,
	// setKey) to the interface table on top of the stack; each curve's
	// block calls it from its AddToInterface.
	static void AddSampleMethods ( VEXOLuaState& state );

protected:

	//----------------------------------------------------------------//
	void OnNodeUpdate () override {
		this->mValue = this->GetValue ( this->mTime );
	}

	SAMPLE					mValue {};

private:
	TQLeanArray < SAMPLE >	mSamples;
};
