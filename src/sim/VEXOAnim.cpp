// VEXOAnim: curve links and their application to target attributes.
#include "sim/VEXOAnim.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "sim/VEXOAnimCurveBase.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOAnim, VEXOTimer ) {

	//----------------------------------------------------------------//
	// anim:apply ( [ t0 [, t1 ] ] )
	static int _apply ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAnim, "U" )

		float t0 = state.GetValue < float >( 2, 0.0f );
		// With one argument both times are equal, so the call takes the single-time path: absolute
		// links are set, relative ones add nothing. With no arguments it samples time 0.
		float t1 = state.GetValue < float >( 3, t0 );
		self->Apply ( t0, t1 );
		return 0;
	}

	//----------------------------------------------------------------//
	// anim:reserveLinks ( [ count ] )
	static int _reserveLinks ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAnim, "Un" )
		uint32_t total = state.GetValue < uint32_t >( 2, 0 );
		// A nil count becomes 0, which on success leaves the animation with no links.
		if ( !self->ReserveLinks ( total )) {
			VEXOPrint ( "ERROR: %s cannot reserve %u links; the links are left as they were\n", self->TypeName (), total );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// anim:setLink ( index, curve, target [, attrID, relative ] ): a nil
	// index is 1
	static int _setLink ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAnim, "UnUUn" )

		VEXOAnimCurveBase* curve = state.GetLuaObject < VEXOAnimCurveBase >( 3, true );
		VEXONode* target = state.GetLuaObject < VEXONode >( 4, true );
		// A missing curve or target leaves the link as it was, so a script cannot empty a single
		// link this way.
		if ( !curve || !target ) return 0;

		// Scripts count links from 1, SetLink from 0. Index 0 wraps round to the largest uint32_t,
		// which SetLink's range check turns away.
		self->SetLink ( state.GetValue < uint32_t >( 2, 1 ) - 1, curve, target, state.GetValue < uint32_t >( 5, 0 ), state.GetValue < bool >( 6, false ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "apply", _apply ),
		Get < &VEXOAnim::mLength >( "getLength" ),
		Handler ( "reserveLinks", _reserveLinks ),
		Handler ( "setLink", _setLink ),
	};
};

//================================================================//
// VEXOAnim
//================================================================//

//----------------------------------------------------------------//
// Absolute links take their curve's value at the time; relative links have
// no change to add over a single time.
void VEXOAnim::Apply ( float time ) {

	VEXOAttrOp attrOp;
	for ( VEXOAnimLink& link : this->mLinks ) {
		// The link holds its target weakly, so a node that has died since SetLink is skipped here.
		VEXONode* target = link.mTarget.Get ();
		if ( !target || !link.mCurve ) continue;
		if ( !link.mRelative ) {
			link.mCurve->GetValue ( attrOp, time );
			target->ApplyAttrOp ( link.mAttrID, attrOp, VEXOAttrOp::SET );
		}
		target->ScheduleUpdate ();
	}
}

//----------------------------------------------------------------//
void VEXOAnim::Apply ( float t0, float t1 ) {

	if ( t0 == t1 ) {
		this->Apply ( t1 );
		return;
	}

	VEXOAttrOp attrOp;
	for ( VEXOAnimLink& link : this->mLinks ) {
		VEXONode* target = link.mTarget.Get ();
		if ( !target || !link.mCurve ) continue;
		if ( link.mRelative ) {
			// Adding only the change lets other writers move the same attribute meanwhile. On a
			// linear curve from 0 to 10 over one second, a step from 0.25 to 0.5 adds 2.5 to
			// whatever the attribute holds.
			link.mCurve->GetDelta ( attrOp, t0, t1 );
			target->ApplyAttrOp ( link.mAttrID, attrOp, VEXOAttrOp::ADD );
		}
		else {
			link.mCurve->GetValue ( attrOp, t1 );
			target->ApplyAttrOp ( link.mAttrID, attrOp, VEXOAttrOp::SET );
		}
		target->ScheduleUpdate ();
	}
}

//----------------------------------------------------------------//
void VEXOAnim::ClearLinks () {

	for ( VEXOAnimLink& link : this->mLinks ) {
		this->LuaRelease ( link.mCurve );
	}
	this->mLinks.Clear ();
}

//----------------------------------------------------------------//
void VEXOAnim::OnUpdate ( float step ) {

	// Read before DoStep moves the time, so that relative links get the change across exactly this
	// step. If the time does not move, Apply falls back to its single-time form.
	float t0 = this->GetTime ();
	this->DoStep ( step );
	this->Apply ( t0, this->GetTime ());
}

//----------------------------------------------------------------//
bool VEXOAnim::ReserveLinks ( uint32_t total ) {

	// The new array is built first and the old curves are released only once it exists; a failed
	// reservation therefore loses nothing.
	TQLeanArray < VEXOAnimLink > links;
	if ( !links.TryInit ( total )) return false;
	this->ClearLinks ();
	this->mLinks = std::move ( links );
	return true;
}

//----------------------------------------------------------------//
// The length only grows: replacing a link never shortens the span.
void VEXOAnim::SetLink ( uint32_t idx, VEXOAnimCurveBase* curve, VEXONode* target, uint32_t attrID, bool relative ) {

	// Both checks come before any write, so a rejected call changes neither the link nor the span.
	if ( idx >= this->mLinks.Size ()) return;
	if ( !target || !target->HasAttr ( attrID )) return;

	VEXOAnimLink& link = this->mLinks [ idx ];
	this->LuaReplace ( link.mCurve, curve );
	link.mTarget.Set ( target );
	link.mAttrID = attrID;
	link.mRelative = relative;

	// The curve's length is read only here, so keys set on it later do not stretch the span until
	// SetLink runs again. With mLength at 2, a curve of length 3 raises it to 3 and one of length
	// 1 leaves it.
	if ( curve && ( curve->GetLength () > this->mLength )) {
		this->mLength = curve->GetLength ();
	}
	this->SetSpan ( this->GetSpanStart (), this->mLength );
}

//----------------------------------------------------------------//
VEXOAnim::VEXOAnim () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOAnim::~VEXOAnim () {
	// The links hold plain pointers to retained curves, so destroying the array alone would not
	// give those references back.
	this->ClearLinks ();
}

