// VEXOSpineSlot: the slot's colour as colour attributes, and its lock.
#include "skeletal/VEXOSpineSlot.h"

#include "core/VEXOLog.h"
#include "skeletal/spSkeletonInstance.h"

namespace {

//----------------------------------------------------------------//
TQColorVec ColorOf ( const spSlot& slot ) {
	TQColorVec color;
	color.Set ( slot.r, slot.g, slot.b, slot.a );
	return color;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOSpineSlot, VEXOColor ) {

	//----------------------------------------------------------------//
	// slot:setColor ( [ r, g, b, a ] ): each 1 when left out
	static int _setColor ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSpineSlot, "Unnnn" )

		TQColorVec color = state.GetColor ( 2, 1.0f, 1.0f, 1.0f, 1.0f );
		spSlot* slot = self->mSlot;
		// Slot and node are both written so that the colour lasts whether locked or not. Unlocked,
		// the next node update copies the slot over the node; locked, it copies the node over the
		// slot. With only one side written, one of the two cases would lose the new colour.
		if ( slot ) {
			slot->r = color.mR;
			slot->g = color.mG;
			slot->b = color.mB;
			slot->a = color.mA;
		}
		self->SetColor ( color.mR, color.mG, color.mB, color.mA );
		self->ScheduleUpdate ();
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOSpineSlot::LockColor >( "lockColor", true ),
		Handler ( "new", VEXOAlertNewIsUnsupported ),
		Handler ( "setColor", _setColor ),
	};
};

//================================================================//
// VEXOSpineSlot
//================================================================//

//----------------------------------------------------------------//
// Unclamped, unlike a plain colour's components: an animation or a script
// may drive a slot past 0 ... 1.
bool VEXOSpineSlot::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	spSlot* slot = this->mSlot;
	// While locked, the operation goes to the base class and so to the node's own colour, which
	// the node update then carries into the slot.
	if ( slot && !this->mColorLocked && ( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOColor >::GetID ())) {

		// The order must match the colour attribute indices, because the index picks straight from
		// this table.
		float* components [] = { &slot->r, &slot->g, &slot->b, &slot->a };
		uint32_t index = VEXOAttrOp::IndexOf ( attrID );
		// Colour attributes with a higher index have no slot component and are left to the base
		// class.
		if ( index <= ATTR_A_COL ) {
			return attrOp.Apply ( *components [ index ], op, VEXOAttrOp::ATTR_READ_WRITE );
		}
	}
	return VEXOColor::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
void VEXOSpineSlot::LockColor ( bool locked ) {

	this->mColorLocked = locked;
	// The slot's colour is taken over on locking and unlocking alike. With the slot's red at 0.5
	// and the node's at 1, locking first brings the node to 0.5, so the next update writes 0.5
	// back and the slot does not jump.
	if ( this->mSlot ) {
		TQColorVec color = ColorOf ( *this->mSlot );
		this->SetColor ( color.mR, color.mG, color.mB, color.mA );
		this->SetFinalColor ( color );
	}
}

//----------------------------------------------------------------//
// Inherited and added colours do not reach a bound slot's final colour.
void VEXOSpineSlot::OnNodeUpdate () {

	spSlot* slot = this->mSlot;
	if ( !slot ) {
		VEXOColor::OnNodeUpdate ();
		return;
	}

	// The lock decides the direction of the copy: locked, whatever was written to the slot since
	// the last update is overwritten by the node's colour; unlocked, the node takes the slot's
	// values.
	if ( this->mColorLocked ) {
		const TQColorVec& color = this->GetColor ();
		slot->r = color.mR;
		slot->g = color.mG;
		slot->b = color.mB;
		slot->a = color.mA;
	}
	else {
		this->SetColor ( slot->r, slot->g, slot->b, slot->a );
	}
	this->SetFinalColor ( this->GetColor ());
}

//----------------------------------------------------------------//
void VEXOSpineSlot::SetSlot ( spSlot* slot ) {

	// Null unbinds the node, which then updates as a plain colour. The lock survives rebinding, so
	// a locked node pushes its own colour into the new slot at the next update.
	this->mSlot = slot;
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
VEXOSpineSlot::VEXOSpineSlot () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOSpineSlot::~VEXOSpineSlot () {
}
