// VEXOEaseDriver: eased changes of node attributes, and the move and seek
// shape every node class shares.
#include "sim/VEXOEaseDriver.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQInterpolate.h"
#include "sim/VEXOActionMgr.h"

namespace {

//----------------------------------------------------------------//
float ClampPosition ( float position ) {
	// A position that is not a number fails both tests and comes out as 1.
	return ( position < 0.0f ) ? 0.0f : (( position < 1.0f ) ? position : 1.0f );
}

//----------------------------------------------------------------//
// x0 + ( x1 - x0 ) f ( p ), without weight. A linear curve, the common
// case of constant motion, costs no call.
float Ease ( uint32_t mode, float x0, float x1, float position ) {
	float curve = ( mode == TQInterpolate::LINEAR ) ? position : TQInterpolate::Curve ( mode, position );
	// From 2 to 10 at a linear position of 0.25 this gives 2 + 8 * 0.25 = 4. OnUpdate never adds
	// such a value itself, only the difference between two of them.
	return x0 + (( x1 - x0 ) * curve );
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOEaseDriver, VEXOTimer ) {

	//----------------------------------------------------------------//
	// driver:reserveLinks ( [ count ] )
	static int _reserveLinks ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOEaseDriver, "Un" )
		uint32_t total = state.GetValue < uint32_t >( 2, 0 );
		// A missing count is 0, which asks for an empty set of links.
		if ( !self->ReserveLinks ( total )) {
			VEXOPrint ( "ERROR: %s cannot reserve %u links; the links are left as they were\n", self->TypeName (), total );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// driver:setLink ( index, target [, attrID ], source [, sourceAttrID, mode ] )
	// driver:setLink ( index, target [, attrID, amount, mode ] ): a nil
	// index is 1
	static int _setLink ( lua_State* L ) {
		// Scripts count links from 1, the array from 0. An index of 0 wraps to the largest
		// uint32_t, which the range check in SetLink and SetLinkToNodeAttr then ignores.
		VEXO_LUA_SETUP ( VEXOEaseDriver, "UnUn" )

		uint32_t idx = state.GetValue < uint32_t >( 2, 1 ) - 1;
		VEXONode* target = state.GetLuaObject < VEXONode >( 3, true );
		if ( !target ) return 0;
		uint32_t targetAttrID = state.GetValue < uint32_t >( 4, 0 );

		// The type of the fifth argument picks the form: userdata is taken as a source node,
		// anything else as an amount.
		if ( state.IsType ( 5, LUA_TUSERDATA )) {
			VEXONode* source = state.GetLuaObject < VEXONode >( 5, true );
			// Userdata that is not a node leaves the link unchanged; it is not retried as an
			// amount.
			if ( source ) {
				uint32_t sourceAttrID = state.GetValue < uint32_t >( 6, VEXOAttrOp::NULL_ATTR );
				self->SetLinkToNodeAttr ( idx, target, targetAttrID, source, sourceAttrID, state.GetValue < uint32_t >( 7, TQInterpolate::SMOOTH ));
			}
			return 0;
		}
		self->SetLink ( idx, target, targetAttrID, state.GetValue < float >( 5, 0.0f ), state.GetValue < uint32_t >( 6, TQInterpolate::SMOOTH ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "reserveLinks", _reserveLinks ),
		Handler ( "setLink", _setLink ),
	};

	//----------------------------------------------------------------//
	// Nodes start their attribute eases through this class from now on.
	static void AddToClassTable ( VEXOLuaState& state ) {
		VEXONode::SetAttrEaser ( StartAttrEase );
	}
};

//================================================================//
// VEXOEaseDriver
//================================================================//

//----------------------------------------------------------------//
int VEXOEaseDriver::MoveFields ( VEXOLuaState& state, int idx, VEXONode& target, const VEXOEaseField* fields, uint32_t count, bool seek ) {

	// The length follows the field values: with idx 2 and three fields, the values are arguments 2
	// to 4, the length is 5 and the ease mode 6.
	float length = state.GetValue < float >( idx + ( int )count, 0.0f );

	// Written as a negated test so that a length that is not a number is also applied at once. A
	// missing length reads as 0 and takes this path too.
	if ( !( length > 0.0f )) {
		for ( uint32_t i = 0; i < count; ++i ) {
			float value = state.GetValue < float >( idx + ( int )i, fields [ i ].mDefault );
			*fields [ i ].mField = seek ? value : ( *fields [ i ].mField + value );
		}
		// One call after the loop covers all the fields written above.
		target.ScheduleUpdate ();
		return 0;
	}

	uint32_t mode = state.GetValue < uint32_t >( idx + ( int )count + 1, TQInterpolate::SMOOTH );

	// Only the fields that change get a link.
	float amounts [ 16 ];
	// The links are counted before any is set, because ReserveLinks has to be given the final
	// size. The amounts are kept so that both loops agree on which fields change.
	uint32_t total = 0;
	for ( uint32_t i = 0; ( i < count ) && ( i < 16 ); ++i ) {
		float value = state.GetValue < float >( idx + ( int )i, fields [ i ].mDefault );
		// A driver only adds, so a seek is turned into the distance still to go: a field at 10
		// with a seek to 4 gives -6.
		amounts [ i ] = seek ? ( value - *fields [ i ].mField ) : value;
		if ( amounts [ i ] != 0.0f ) ++total;
	}

	VEXOEaseDriver* driver = new VEXOEaseDriver ();
	// When nothing changes, the driver is still started without links, so the script gets an
	// action that lasts for the length.
	driver->ReserveLinks ( total );
	// The link index advances apart from the field index, which packs the links: amounts of 0, 5
	// and 3 fill links 0 and 1.
	for ( uint32_t i = 0, link = 0; ( i < count ) && ( i < 16 ); ++i ) {
		if ( amounts [ i ] != 0.0f ) {
			driver->SetLink ( link++, &target, fields [ i ].mAttrID, amounts [ i ], mode );
		}
	}
	driver->SetSpan ( length );
	// Bound first: the action tree's hold on it is a Lua hold.
	driver->BindToLua ( state );
	driver->Start ();
	return 1;
}

//----------------------------------------------------------------//
void VEXOEaseDriver::OnUpdate ( float step ) {

	// Cycle and position must be read before DoStep moves the timer. The position is the part of
	// the normalized time inside the current cycle: a time of 2.25 in cycle 2 gives 0.25.
	float cycle0 = this->GetCycle ();
	float position0 = ClampPosition ( this->GetNormalizedTime () - cycle0 );

	// Looked up once for the timer's step and every target.
	VEXONodeMgr* nodes = VEXOActionMgr::GetNodeMgr ();
	this->DoStep ( step, nodes );

	float cycle1 = this->GetCycle ();
	// A zero step changes nothing, unless it ended an empty span (which
	// moves the cycle): then the whole change is due now.
	if (( step == 0.0f ) && ( cycle1 == cycle0 )) return;

	float position1 = ClampPosition ( this->GetNormalizedTime () - cycle1 );
	bool forward = this->GetDirection () > 0.0f;

	VEXOAttrOp attrOp;
	for ( VEXOEaseDriverLink& link : this->mLinks ) {

		// A link whose target is gone is skipped while the others carry on. The cached field
		// pointer points into the target, so it may be used only after this check.
		VEXONode* target = link.mTarget.Get ();
		if ( !target ) continue;

		VEXONode* source = link.mSource.Get ();
		float change;

		// A link whose source has gone takes the plain branch from then on and keeps easing toward
		// the last value read from that source.
		if ( source ) {
			// Following a source works only while time runs forward; a backward step leaves the
			// target where it is.
			if ( !forward ) continue;
			// The value before the step uses the old end, the value after it the source's current
			// one, so the added change also makes up for the source's own movement. Linear from 0,
			// going from position 0.5 to 0.75 while the source goes from 10 to 20, it is 15 - 5 =
			// 10. From cycle 1 on the position is held at 1, and the target then simply follows
			// the source.
			float before = Ease ( link.mMode, link.mStart, link.mEnd, ( cycle0 >= 1.0f ) ? 1.0f : position0 );
			link.mEnd = source->GetAttributeValue < float >( link.mSourceAttrID, link.mEnd );
			float after = Ease ( link.mMode, link.mStart, link.mEnd, ( cycle1 >= 1.0f ) ? 1.0f : position1 );
			change = after - before;
		}
		else {
			// Each completed cycle counts as one whole range, so a looping move keeps
			// accumulating. With a linear range of 10, going from cycle 0 at 0.75 to cycle 1 at
			// 0.25 gives 12.5 - 7.5 = 5.
			float range = link.mEnd - link.mStart;
			if ( range == 0.0f ) continue;
			float before = link.mStart + ( cycle0 * range ) + Ease ( link.mMode, 0.0f, range, position0 );
			float after = link.mStart + ( cycle1 * range ) + Ease ( link.mMode, 0.0f, range, position1 );
			change = after - before;
		}

		// A node that did not move is not scheduled for an update.
		if ( change == 0.0f ) continue;
		if ( link.mTargetField ) {
			*link.mTargetField += change;
		}
		else {
			attrOp.SetValue < float >( change );
			target->ApplyAttrOp ( link.mTargetAttrID, attrOp, VEXOAttrOp::ADD );
		}
		// Without a node manager the attribute still changes, but no update is scheduled.
		if ( nodes ) {
			target->ScheduleUpdateIn ( *nodes );
		}
	}
}

//----------------------------------------------------------------//
int VEXOEaseDriver::StartAttrEase ( VEXOLuaState& state, VEXONode& target, uint32_t attrID, float delta, float length, uint32_t mode ) {

	// The delta is a change to add, not a value to reach. The link must be reserved before it is
	// set, since SetLink ignores an index beyond the reserved count.
	VEXOEaseDriver* driver = new VEXOEaseDriver ();
	driver->ReserveLinks ( 1 );
	driver->SetLink ( 0, &target, attrID, delta, mode );
	driver->SetSpan ( length );
	// Bound first: the action tree's hold on it is a Lua hold.
	driver->BindToLua ( state );
	driver->Start ();
	return 1;
}

//----------------------------------------------------------------//
bool VEXOEaseDriver::ReserveLinks ( uint32_t total ) {

	// The touches were taken from the old first link, so they are cleared once the links have been
	// replaced; setting link 0 again restores them. On failure both stay as they were.
	if ( !this->mLinks.TryInit ( total )) return false;
	this->SetTouches ( nullptr, nullptr, nullptr );
	return true;
}

//----------------------------------------------------------------//
void VEXOEaseDriver::SetLink ( uint32_t idx, VEXONode* target, uint32_t targetAttrID, float amount, uint32_t mode ) {

	if ( idx >= this->mLinks.Size ()) return;
	VEXOEaseDriverLink& link = this->mLinks [ idx ];

	// An empty source is what marks a plain move for OnUpdate, so one left from an earlier use of
	// this link has to go.
	link.mSource.Set ( nullptr );
	link.mSourceAttrID = VEXOAttrOp::NULL_ATTR;
	link.mTarget.Set ( target );
	link.mTargetAttrID = targetAttrID;
	// Looked up once here so that steps need no lookup. When it is null, OnUpdate goes through
	// ApplyAttrOp.
	link.mTargetField = target ? target->FindFloatField ( targetAttrID ) : nullptr;
	// The range starts at 0 rather than at the attribute's value, because only differences are
	// ever added to the target.
	link.mStart = 0.0f;
	link.mEnd = amount;
	link.mMode = mode;
	// Comes last, as it reads the target and field just stored in the link.
	this->TouchFirstLink ( idx, target );
}

//----------------------------------------------------------------//
void VEXOEaseDriver::SetLinkToNodeAttr ( uint32_t idx, VEXONode* target, uint32_t targetAttrID, VEXONode* source, uint32_t sourceAttrID, uint32_t mode ) {

	if ( idx >= this->mLinks.Size ()) return;
	VEXOEaseDriverLink& link = this->mLinks [ idx ];

	link.mSource.Set ( source );
	link.mSourceAttrID = sourceAttrID;
	link.mTarget.Set ( target );
	link.mTargetAttrID = targetAttrID;
	link.mTargetField = target ? target->FindFloatField ( targetAttrID ) : nullptr;
	// The start is the target's value at this moment and stays fixed, while the end is read again
	// from the source on each forward step. A target at 2 and a source resting at 10 give a total
	// change of 8.
	link.mStart = target ? target->GetAttributeValue < float >( targetAttrID, 0.0f ) : 0.0f;
	link.mEnd = source ? source->GetAttributeValue < float >( sourceAttrID, 0.0f ) : 0.0f;
	link.mMode = mode;
	this->TouchFirstLink ( idx, target );
}

//----------------------------------------------------------------//
// A step of the first link reads the target's canary, adds to its field and
// schedules the node; further links mostly move the same node.
void VEXOEaseDriver::TouchFirstLink ( uint32_t idx, VEXONode* target ) {

	if ( idx != 0 ) return;
	const VEXOEaseDriverLink& link = this->mLinks [ 0 ];
	this->SetTouches ( link.mTarget.GetCanary (), link.mTargetField, target );
}

//----------------------------------------------------------------//
VEXOEaseDriver::VEXOEaseDriver () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOEaseDriver::~VEXOEaseDriver () {
}

