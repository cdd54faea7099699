// VEXOAnimCurveBase: key lookup, wrap modes and the time attribute.
#include "sim/VEXOAnimCurveBase.h"

#include "core/VEXOLog.h"
#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQInterpolate.h"

#include <cmath>

namespace {

// A wrapped time this close to the time asked for is that time, so sampling
// at a key's own time never drifts into the span before it.
const float TIME_SNAP = 0.00001f;

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOAnimCurveBase, VEXONode ) {

	//----------------------------------------------------------------//
	// curve:reserveKeys ( [ count ] )
	static int _reserveKeys ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAnimCurveBase, "Un" )

		uint32_t total = state.GetValue < uint32_t >( 2, 0 );
		if ( !self->ReserveKeys ( total )) {
			VEXOPrint ( "ERROR: %s cannot reserve %u keys; the curve is left as it was\n", self->TypeName (), total );
		}
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( APPEND ),
		VEXO_ATTR ( ATTR_TIME ),
		VEXO_ATTR ( ATTR_VALUE ),
		VEXO_CONST ( CLAMP ),
		VEXO_CONST ( MIRROR ),
		VEXO_CONST ( WRAP ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOAnimCurveBase::GetLength >( "getLength" ),
		Handler ( "reserveKeys", _reserveKeys ),
		Method < &VEXOAnimCurveBase::SetWrapMode >( "setWrapMode", CLAMP ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOAnimCurveBase
//================================================================//

//----------------------------------------------------------------//
bool VEXOAnimCurveBase::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	if ( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOAnimCurveBase >::GetID ()) {
		switch ( VEXOAttrOp::IndexOf ( attrID )) {
			case ATTR_TIME:		return attrOp.Apply ( this->mTime, op, VEXOAttrOp::ATTR_READ_WRITE );
			case ATTR_VALUE:	return this->ApplyValueAttrOp ( attrOp, op );
			default:			break;
		}
	}
	return VEXONode::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
// The last key at or before the time; NO_KEY before the first key or after
// the last. Keys are kept in ascending time order.
uint32_t VEXOAnimCurveBase::FindKeyID ( float time ) const {

	uint32_t total = this->mKeys.Size ();
	if ( !total ) return NO_KEY;
	if (( time < this->mKeys [ 0 ].mTime ) || ( time > this->mKeys [ total - 1 ].mTime )) return NO_KEY;

	// The first key later than the time, by halving [ low, high ).
	uint32_t low = 0;
	uint32_t high = total;
	while ( low < high ) {
		uint32_t middle = low + (( high - low ) / 2 );
		if ( this->mKeys [ middle ].mTime <= time ) {
			low = middle + 1;
		}
		else {
			high = middle;
		}
	}
	return low - 1;
}

//----------------------------------------------------------------//
void VEXOAnimCurveBase::GetDelta ( VEXOAttrOp& attrOp, float t0, float t1 ) {

	if (( t0 == t1 ) || ( this->mKeys.Size () < 2 )) {
		this->GetZero ( attrOp );
		return;
	}
	this->GetDelta ( attrOp, this->GetSpan ( t0 ), this->GetSpan ( t1 ));
}

//----------------------------------------------------------------//
float VEXOAnimCurveBase::GetEasedPosition ( const VEXOAnimKeySpan& span ) const {

	if ( span.mTime <= 0.0f ) return 0.0f;
	const VEXOAnimKey& key = this->mKeys [ span.mKeyID ];
	return TQInterpolate::Curve ( key.mMode, span.mTime, key.mWeight );
}

//----------------------------------------------------------------//
float VEXOAnimCurveBase::GetLength () const {

	uint32_t total = this->mKeys.Size ();
	if ( !total ) return 0.0f;
	return this->mKeys [ total - 1 ].mTime - this->mKeys [ 0 ].mTime;
}

//----------------------------------------------------------------//
VEXOAnimKeySpan VEXOAnimCurveBase::GetSpan ( float time ) const {

	VEXOAnimKeySpan span;
	uint32_t total = this->mKeys.Size ();
	if ( !total ) return span;

	float wrapped = this->WrapTime ( time, span.mCycle );
	uint32_t keyID = this->FindKeyID ( wrapped );

	if ( keyID == NO_KEY ) {
		// Outside the keys (through the snap or MIRROR before the first key):
		// the nearer end key, without interpolation.
		span.mKeyID = ( wrapped < this->mKeys [ 0 ].mTime ) ? 0 : total - 1;
		return span;
	}

	span.mKeyID = keyID;
	const VEXOAnimKey& key = this->mKeys [ keyID ];
	if (( keyID + 1 >= total ) || ( key.mMode == TQInterpolate::FLAT ) || ( key.mTime == wrapped )) {
		return span;
	}

	float t0 = key.mTime;
	float t1 = this->mKeys [ keyID + 1 ].mTime;
	if ( t0 < t1 ) {
		span.mTime = ( wrapped - t0 ) / ( t1 - t0 );
	}
	return span;
}

//----------------------------------------------------------------//
void VEXOAnimCurveBase::GetValue ( VEXOAttrOp& attrOp, float time ) {
	this->GetValue ( attrOp, this->GetSpan ( time ));
}

//----------------------------------------------------------------//
// The keys are swapped in only once the samples are in place too, so the
// two counts never part.
bool VEXOAnimCurveBase::ReserveKeys ( uint32_t total ) {

	TQLeanArray < VEXOAnimKey > keys;
	if ( !keys.TryInit ( total ) || !this->ReserveSamples ( total )) return false;
	this->mKeys = std::move ( keys );
	return true;
}

//----------------------------------------------------------------//
void VEXOAnimCurveBase::SetKey ( uint32_t id, float time, uint32_t mode, float weight ) {

	if ( id >= this->mKeys.Size ()) return;
	VEXOAnimKey& key = this->mKeys [ id ];
	key.mTime = time;
	key.mMode = mode;
	key.mWeight = weight;
}

//----------------------------------------------------------------//
VEXOAnimCurveBase::VEXOAnimCurveBase () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOAnimCurveBase::~VEXOAnimCurveBase () {
}

//----------------------------------------------------------------//
// Maps a time into the key range. A curve whose keys all share one time (or
// that has one key) answers that time everywhere: there is no range to wrap.
float VEXOAnimCurveBase::WrapTime ( float time, float& cycle ) const {

	cycle = 0.0f;
	uint32_t total = this->mKeys.Size ();
	if ( !total ) return time;

	float first = this->mKeys [ 0 ].mTime;
	float length = this->GetLength ();
	if ( !( length > 0.0f )) return first;

	double spans = ( time - first ) / ( double )length;
	double whole = floor ( spans );
	double position = 0.0;

	switch ( this->mWrapMode ) {
		case CLAMP:
			position = ( spans < 0.0 ) ? 0.0 : (( spans < 1.0 ) ? spans : 1.0 );
			break;
		case WRAP:
			position = spans - whole;
			break;
		case MIRROR: {
			uint32_t repeats = VEXOConvert::ToUnsigned < uint32_t >( whole );
			position = spans - repeats;
			if ( repeats & 1 ) {
				position = 1.0 - position;
			}
			break;
		}
		case APPEND:
			cycle = ( float )whole;
			position = spans - whole;
			break;
		default:
			break;
	}

	float wrapped = ( float )( first + ( length * position ));
	return ( fabsf ( wrapped - time ) < TIME_SNAP ) ? time : wrapped;
}
