// VEXOParticleCallbackPlugin: forwarding the two hooks to the host.
#include "scene/VEXOParticleCallbackPlugin.h"

#include "core/VEXOLuaBinding.h"

// Scripts get these from the host; one made with "new" has nothing to call.
VEXO_LUA_FACTORY ( VEXOParticleCallbackPlugin, VEXOParticlePlugin ) {};

//----------------------------------------------------------------//
void VEXOParticleCallbackPlugin::Init ( VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, uint32_t size ) {

	// Either function may be null, since each hook tests its own before calling. Another Init
	// replaces both functions and the size together.
	this->mInitFunc = initFunc;
	this->mRenderFunc = renderFunc;
	this->mSize = size;
}

//----------------------------------------------------------------//
void VEXOParticleCallbackPlugin::OnInit ( float* particle, float* registers ) {

	// With no init function the particle and registers stay as the caller passed them.
	if ( this->mInitFunc ) {
		this->mInitFunc ( particle, registers );
	}
}

//----------------------------------------------------------------//
bool VEXOParticleCallbackPlugin::OnRender ( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term ) {

	// False means there was no function to call, and the sprite is left untouched.
	if ( !this->mRenderFunc ) return false;
	this->mRenderFunc ( particle, registers, sprite, t0, t1, term );
	// True says only that the render function ran. Whether it filled in the sprite is not checked
	// here.
	return true;
}

//----------------------------------------------------------------//
VEXOParticleCallbackPlugin::VEXOParticleCallbackPlugin () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOParticleCallbackPlugin::~VEXOParticleCallbackPlugin () {
}
