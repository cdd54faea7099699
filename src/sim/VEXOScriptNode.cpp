// VEXOScriptNode: script-sized float attributes and the update callback.
#include "sim/VEXOScriptNode.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"

#include <climits>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOScriptNode, VEXONode ) {

	//----------------------------------------------------------------//
	// node:reserveAttrs ( [ count ] )
	static int _reserveAttrs ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOScriptNode, "Un" )

		uint32_t count = state.GetValue < uint32_t >( 2, 0 );
		// Failure has two causes, a count over MAX_ATTRS or storage that cannot be had, and both
		// are logged with the same range message.
		if ( !self->ReserveAttrs ( count )) {
			// The message takes an int, so a count past INT_MAX is capped for display: 3000000000
			// shows as 2147483647.
			int shown = count > ( uint32_t )INT_MAX ? INT_MAX : ( int )count;
			VEXOLog ( L, VEXO_IndexOutOfRange_DDD, shown, 0, ( int )MAX_ATTRS );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// node:setCallback ( callback )
	static int _setCallback ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOScriptNode, "UF" )

		self->SetLocal ( state, 2, self->mCallback );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "reserveAttrs", _reserveAttrs ),
		Handler ( "setCallback", _setCallback ),
	};
};

//================================================================//
// VEXOScriptNode
//================================================================//

//----------------------------------------------------------------//
bool VEXOScriptNode::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& op, uint32_t opCode ) {

	uint32_t index = VEXOAttrOp::IndexOf ( attrID );
	// After a reserve of 3 the indexes 0 to 2 are valid; index 3 is refused here and does not
	// reach the array.
	if ( index >= this->mAttributes.Size ()) return false;
	return op.Apply < float >( this->mAttributes [ index ], opCode, VEXOAttrOp::ATTR_READ_WRITE );
}

//----------------------------------------------------------------//
// Runs after the pulls and the update listener.
void VEXOScriptNode::OnNodeUpdate () {

	if ( this->mCallback.IsEmpty ()) return;
	// The callback is skipped when no runtime is open.
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return;

	VEXOScopedLuaState state = runtime->State ();
	// The stored value is checked again at call time, and one that is not a function is passed
	// over.
	if ( this->PushLocal ( state, this->mCallback ) && lua_isfunction ( state, -1 )) {
		this->PushLuaUserdata ( state );
		// The node itself is the one argument, so one Lua function can serve several nodes; no
		// results are asked for.
		state.DebugCall ( 1, 0 );
	}
}

//----------------------------------------------------------------//
bool VEXOScriptNode::ReserveAttrs ( uint32_t count ) {
	// The limit is tested first, so a count such as 70000 is turned down before TryInit is asked
	// for storage.
	return count <= MAX_ATTRS && this->mAttributes.TryInit ( count );
}

//----------------------------------------------------------------//
VEXOScriptNode::VEXOScriptNode () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOScriptNode::~VEXOScriptNode () {
}

