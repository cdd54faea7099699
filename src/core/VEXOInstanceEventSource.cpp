// VEXOInstanceEventSource: the per-object listener table and its Lua methods.
#include "core/VEXOLog.h"
#include "core/VEXOInstanceEventSource.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQBlockPool.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOInstanceEventSource, VEXOEventSource ) {

	//----------------------------------------------------------------//
	// source:getListener ( eventID )
	static int _getListener ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOInstanceEventSource, "UN" )

		if ( !self->PushListener ( state.GetValue < uint32_t >( 2, 0 ), state )) {
			// PushListener pushes nothing when it fails, so one value is returned either way.
			lua_pushnil ( L );
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// source:setListener ( eventID, function or nil )
	static int _setListener ( lua_State* L ) {
		// The signature covers the object and the id only, which lets a nil third argument through
		// to remove a listener.
		VEXO_LUA_SETUP ( VEXOInstanceEventSource, "UN" )

		self->SetListener ( L, 2 );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getListener", _getListener ),
		Handler ( "setListener", _setListener ),
	};
};

//----------------------------------------------------------------//
void VEXOInstanceEventSource::AffirmListenerTable ( VEXOLuaState& state ) {

	if ( !this->mListenerTable.IsEmpty ()) return;
	lua_newtable ( state );
	// The table hangs off the object's own local table, so a listener that captures the object
	// does not by itself keep it alive.
	this->SetLocal ( state, -1, this->mListenerTable );
	lua_pop ( state, 1 );
}

//----------------------------------------------------------------//
void VEXOInstanceEventSource::operator delete ( void* block, size_t size ) {
	// The virtual destructor makes size that of the complete object, the same figure operator new
	// was given, so the block goes back to the pool it came from.
	TQBlockPool::FreeObject ( block, size );
}

//----------------------------------------------------------------//
void* VEXOInstanceEventSource::operator new ( size_t size ) {
	return TQBlockPool::AllocateObject ( size );
}

//----------------------------------------------------------------//
bool VEXOInstanceEventSource::PushListenerForRaise ( uint32_t eventID, VEXOLuaState& state ) {

	// Raise counts its arguments from the stack, so self is included: with the function at 1, self
	// at 2 and two event values, the top is 4 and the call takes 4 - 1 = 3.
	return this->PushListenerAndSelf ( eventID, state );
}

//----------------------------------------------------------------//
bool VEXOInstanceEventSource::PushListenerTable ( VEXOLuaState& state ) {

	// Nothing has been pushed yet, so this exit must not reach the pop below.
	if ( this->mListenerTable.IsEmpty ()) return false;
	if ( this->PushLocal ( state, this->mListenerTable ) && lua_istable ( state, -1 )) return true;
	// Reached when the push fails or yields something other than a table; either way one value is
	// removed.
	lua_pop ( state, 1 );
	return false;
}

//----------------------------------------------------------------//
VEXOInstanceEventSource::VEXOInstanceEventSource () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOInstanceEventSource::~VEXOInstanceEventSource () {
}

