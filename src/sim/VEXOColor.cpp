// VEXOColor: colour components as attributes, the final colour and the
// colour's move and seek methods.
#include "sim/VEXOColor.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "sim/VEXOEaseDriver.h"

namespace {

//----------------------------------------------------------------//
float Clamp01 ( float value ) {
	return ( value < 0.0f ) ? 0.0f : (( value > 1.0f ) ? 1.0f : value );
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOColor, VEXONode ) {

	//----------------------------------------------------------------//
	static int MoveComponents ( lua_State* L, bool seek ) {
		// Checks self, the four components and the length; the trailing mode is optional and so
		// not part of the check.
		VEXO_LUA_SETUP ( VEXOColor, "UNNNNN" )

		uint32_t type = TQTypeID < VEXOColor >::GetID ();
		// Must stay in r, g, b, a order: the loop pairs entry i with attribute ATTR_R_COL + i, so
		// entry 3 is alpha.
		float* components [] = { &self->mColor.mR, &self->mColor.mG, &self->mColor.mB, &self->mColor.mA };
		VEXOEaseField fields [ 4 ];
		for ( uint32_t i = 0; i < 4; ++i ) {
			fields [ i ].mAttrID = VEXOAttrOp::PackID ( type, ATTR_R_COL + i );
			fields [ i ].mField = components [ i ];
			fields [ i ].mDefault = 0.0f;
		}
		// The arguments start at 2, after self. The same fields serve both methods; only seek
		// tells target values from changes.
		return VEXOEaseDriver::MoveFields ( state, 2, *self, fields, 4, seek );
	}

	//----------------------------------------------------------------//
	// color:moveColor ( dr, dg, db, da, length [, mode ] )
	static int _moveColor ( lua_State* L ) { return MoveComponents ( L, false ); }

	//----------------------------------------------------------------//
	// color:seekColor ( r, g, b, a, length [, mode ] )
	static int _seekColor ( lua_State* L ) { return MoveComponents ( L, true ); }

	//----------------------------------------------------------------//
	// color:setColor ( r, g, b [, a ] )
	static int _setColor ( lua_State* L ) {
		// Alpha is left out of the check because it may be omitted, in which case it is read as 1,
		// fully opaque.
		VEXO_LUA_SETUP ( VEXOColor, "UNNN" )

		self->SetColor ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 1.0f ));
		// SetColor only stores the components; the final colour is derived from them in
		// OnNodeUpdate, so an update has to be asked for.
		self->ScheduleUpdate ();
		return 0;
	}

	// Lua sees packed ids, not the bare enum values: with a class type id of 5, ATTR_A_COL (3)
	// becomes 0x00050003.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_ATTR ( ADD_COLOR ),
		VEXO_ATTR ( ATTR_A_COL ),
		VEXO_ATTR ( ATTR_B_COL ),
		VEXO_ATTR ( ATTR_G_COL ),
		VEXO_ATTR ( ATTR_R_COL ),
		VEXO_ATTR ( COLOR_TRAIT ),
		VEXO_ATTR ( INHERIT_COLOR ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "moveColor", _moveColor ),
		Handler ( "seekColor", _seekColor ),
		Handler ( "setColor", _setColor ),
		Method < &VEXOColor::SetParent >( "setParent" ).CheckSelfOnly (),
	};
};

//================================================================//
// lua
//================================================================//

//================================================================//
// VEXOColor
//================================================================//

//----------------------------------------------------------------//
bool VEXOColor::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	// Indices are only unique within a class, so the class part is compared first; ids of other
	// classes go on to VEXONode.
	if ( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOColor >::GetID ()) {

		uint32_t index = VEXOAttrOp::IndexOf ( attrID );
		float* components [] = { &this->mColor.mR, &this->mColor.mG, &this->mColor.mB, &this->mColor.mA };

		// The colour components are the first four enum values, 0 to 3, which lets the index
		// address the array directly.
		if ( index <= ATTR_A_COL ) {
			// GET answers the stored value; the clamp follows every operation.
			float& component = *components [ index ];
			attrOp.Apply ( component, op, VEXOAttrOp::ATTR_READ_WRITE );
			// The limit is applied to what is stored, so excess is lost: adding 0.5 to 0.8 leaves
			// 1.0, and adding -0.5 afterwards gives 0.5, not 0.8.
			component = Clamp01 ( component );
			return true;
		}
		if ( index == COLOR_TRAIT ) {
			// Hands out the address of the member itself, so a linked node reads whatever the
			// latest update left there without linking again.
			return attrOp.ApplyTrait ( &this->mFinalColor, op );
		}
		// ADD_COLOR and INHERIT_COLOR end up here: they name incoming links, which OnNodeUpdate
		// reads, and hold no value of their own to get or set.
		return false;
	}
	return VEXONode::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
void VEXOColor::OnNodeUpdate () {

	uint32_t type = TQTypeID < VEXOColor >::GetID ();
	// Starts afresh from the node's own colour on each update; working on the previous result
	// would apply the parent again every time.
	this->mFinalColor = this->mColor;

	// Null when nothing is linked, and the step is then skipped.
	TQColorVec* parent = this->GetLinkedValue < TQColorVec* >( VEXOAttrOp::PackID ( type, INHERIT_COLOR ), nullptr );
	if ( parent ) {
		// Multiplied before the addition, so the parent does not tint the added colour: own 0.5,
		// parent 0.5 and added 0.25 give 0.25 + 0.25 = 0.5, where the other order would give
		// 0.375.
		this->mFinalColor.Modulate ( *parent );
	}
	TQColorVec* added = this->GetLinkedValue < TQColorVec* >( VEXOAttrOp::PackID ( type, ADD_COLOR ), nullptr );
	if ( added ) {
		this->mFinalColor.Add ( *added );
	}
}

//----------------------------------------------------------------//
// Scheduled either way, so the child takes on a parent that never changes.
void VEXOColor::SetParent ( VEXONode* parent ) {

	uint32_t type = TQTypeID < VEXOColor >::GetID ();
	uint32_t inherit = VEXOAttrOp::PackID ( type, INHERIT_COLOR );
	if ( parent ) {
		// Links to the parent's final colour, not its own one, so what the parent inherited itself
		// carries down a chain of nodes.
		this->SetAttrLink ( inherit, parent, VEXOAttrOp::PackID ( type, COLOR_TRAIT ));
	}
	else {
		this->ClearAttrLink ( inherit );
	}
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
VEXOColor::VEXOColor () {

	LuaBinding::SetType ( this );
	// White at full alpha leaves a colour unchanged when multiplied, so a new node neither tints
	// nor fades its children. The final colour is set as well because it can be read before the
	// first update.
	this->mColor.Set ( 1.0f, 1.0f, 1.0f, 1.0f );
	this->mFinalColor.Set ( 1.0f, 1.0f, 1.0f, 1.0f );
}

//----------------------------------------------------------------//
VEXOColor::~VEXOColor () {
}

