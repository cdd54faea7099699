// VEXOLayerBridge: the three weak links and their upkeep.
#include "scene/VEXOLayerBridge.h"

#include "core/VEXOLuaBinding.h"
#include "scene/VEXOLayer.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOLayerBridge, VEXOTransform ) {

	//----------------------------------------------------------------//
	// bridge:init ( sourceTransform, sourceLayer, destLayer )
	static int _init ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayerBridge, "UUUU" )

		VEXOTransformBase* sourceTransform = state.GetLuaObject < VEXOTransformBase >( 2, false );
		VEXOLayer* sourceLayer = state.GetLuaObject < VEXOLayer >( 3, false );
		VEXOLayer* destLayer = state.GetLuaObject < VEXOLayer >( 4, false );
		// All three objects are needed before any link changes. If one argument yields null, the
		// call does nothing and the bridge keeps the links it had, so a script never ends up with
		// a new source tied to an old destination.
		if ( sourceTransform && sourceLayer && destLayer ) {
			self->Init ( sourceTransform, sourceLayer, destLayer );
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "init", _init ),
	};
};

//================================================================//
// VEXOLayerBridge
//================================================================//

//----------------------------------------------------------------//
VEXOLayerBridge::VEXOLayerBridge () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOLayerBridge::~VEXOLayerBridge () {
}

//----------------------------------------------------------------//
void VEXOLayerBridge::Init ( VEXOTransformBase* sourceTransform, VEXOLayer* sourceLayer, VEXOLayer* destLayer ) {

	// Init itself has no null check; the Lua handler above does that for scripts. A second call
	// points the same bridge at another set of three.
	this->SetDependentMember ( this->mSourceTransform, sourceTransform );
	this->SetDependentMember ( this->mSourceLayer, sourceLayer );
	this->SetDependentMember ( this->mDestLayer, destLayer );
}

//----------------------------------------------------------------//
// Reading a weak member drops it once its object has died; the matrices
// are left as they are.
void VEXOLayerBridge::OnNodeUpdate () {

	// The links are read in order and the first null one ends the update: with no source
	// transform, neither layer link is read this time round.
	if ( !this->mSourceTransform.Get ()) return;
	if ( !this->mSourceLayer.Get ()) return;
	// The result goes unused because the read itself is the upkeep; without this line the update
	// would never drop a dead destination layer.
	this->mDestLayer.Get ();
}
