// VEXOParticleTimedEmitter: batches at drawn intervals.
#include "scene/VEXOParticleTimedEmitter.h"

#include "core/VEXOLuaSetup.h"
#include "scene/VEXOParticleRandom.h"

//----------------------------------------------------------------//
// emitter:setFrequency ( min [, max ] )
int VEXOParticleTimedEmitter::_setFrequency ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOParticleTimedEmitter, "UN" )
	float min = state.GetValue < float >( 2, 1.0f );
	self->mFrequencyRange.Init ( min, state.GetValue < float >( 3, min ));
	return 0;
}

//----------------------------------------------------------------//
void VEXOParticleTimedEmitter::OnUpdate ( float step ) {

	this->mTime += step;
	if ( !this->mSystem || ( this->mTime < this->mEmitTime )) return;

	this->Surge ( this->GetRandomEmission ());
	this->mEmitTime = this->mTime + VEXOParticleRandom::Range ( this->mFrequencyRange.mX, this->mFrequencyRange.mY );
}

//----------------------------------------------------------------//
void VEXOParticleTimedEmitter::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "setFrequency",		_setFrequency },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOParticleTimedEmitter::VEXOParticleTimedEmitter () {

	this->SetType < VEXOParticleTimedEmitter, VEXOParticleEmitter >( this );
	this->mFrequencyRange.Init ( 1.0f, 1.0f );
}

//----------------------------------------------------------------//
VEXOParticleTimedEmitter::~VEXOParticleTimedEmitter () {
}
