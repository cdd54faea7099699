// VEXOParticleTimedEmitter: batches at drawn intervals.
#include "scene/VEXOParticleTimedEmitter.h"

#include "core/VEXOLuaBinding.h"
#include "scene/VEXOParticleRandom.h"

// Adds up the time of its steps and, whenever that reaches the next emission time, surges a batch
// into the system and draws a new interval.
VEXO_LUA_FACTORY ( VEXOParticleTimedEmitter, VEXOParticleEmitter ) {

	static constexpr VEXOLuaRow METHODS [] = {
		SetRange < &VEXOParticleTimedEmitter::mFrequencyRange >( "setFrequency", 1.0f ),
	};
};

//----------------------------------------------------------------//
void VEXOParticleTimedEmitter::OnUpdate ( float step ) {

	this->mTime += step;
	// The clock runs on without a system, so a batch that fell due leaves at the first step that
	// has one.
	if ( !this->mSystem || ( this->mTime < this->mEmitTime )) return;

	this->Surge ( this->GetRandomEmission ());
	// The interval starts at the current time, not at the missed mark, so a long step causes no
	// burst of catching up.
	this->mEmitTime = this->mTime + VEXOParticleRandom::Range ( this->mFrequencyRange.mX, this->mFrequencyRange.mY );
}

//----------------------------------------------------------------//
VEXOParticleTimedEmitter::VEXOParticleTimedEmitter () {

	LuaBinding::SetType ( this );
	this->mFrequencyRange.Init ( 1.0f, 1.0f );
}

//----------------------------------------------------------------//
VEXOParticleTimedEmitter::~VEXOParticleTimedEmitter () {
}
