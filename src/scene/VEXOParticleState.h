// VEXOParticleState: what a particle does while it lives in one state: how
// long it stays (its term), its mass, the forces that move it and how fast
// its velocity decays, the init script and plug-in that set it up on entry,
// the render script and plug-in that turn it into sprites, and the state it
// moves on to. States are shared by any number of particle systems.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOWeakPtr.h"
#include "foundation/TQMetaVec2D.h"
#include "foundation/TQMetaVec3D.h"

#include <vector>

class VEXOParticleForce;
class VEXOParticlePlugin;
class VEXOParticleScript;
class VEXOParticleSystem;
struct VEXOParticle;

class VEXOParticleState : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOParticleState	();
					~VEXOParticleState	() override;

	// Integrates one step of the particle's location and velocity.
	void			GatherForces		( TQVec3D& loc, TQVec3D& velocity, float mass, float step );
	// Enters the particle into this state; its registers are kept.
	void			InitParticle		( VEXOParticleSystem& system, VEXOParticle& particle );
	// One simulation step: age, forces, render script, plug-in sprite, then
	// the hand-over to the successor or death (a null state).
	void			ProcessParticle		( VEXOParticleSystem& system, VEXOParticle& particle, float step );

private:
	// The plug-in when the system's particles have room for its registers.
	VEXOParticlePlugin* GetPlugin		( const VEXOParticleSystem& system ) const;
	// Retains the new object, releases the old; the same one changes nothing.
	template < typename TYPE >
	void			ReplaceMember		( TYPE*& member, TYPE* object );

	std::vector < VEXOParticleForce* >	mForces;
	TQVec2D								mMassRange;
	TQVec2D								mTermRange;
	float								mDamping = 0.0f;
	VEXOParticleScript*					mInit = nullptr;
	VEXOParticleScript*					mRender = nullptr;
	VEXOParticlePlugin*					mPlugin = nullptr;
	VEXOWeakPtr < VEXOParticleState >	mNextState;
};
