// VEXOBox2DArbiter: a world's contact listener. It hands every contact phase
// to both fixtures of the contact, fixture A first, and is the object their
// collision handlers receive for the contact being reported.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaObject.h"

#include <box2d/b2_world_callbacks.h>

class VEXOBox2DWorld;

class VEXOBox2DArbiter : public b2ContactListener, public virtual VEXOLuaObject {
public:

	// The contact phases, also the bits of a fixture's phase mask.
	enum {
		BEGIN		= 1 << 0,
		END			= 1 << 1,
		POST_SOLVE	= 1 << 2,
		PRE_SOLVE	= 1 << 3,
		ALL			= BEGIN | END | POST_SOLVE | PRE_SOLVE,
	};

	//----------------------------------------------------------------//
					VEXOBox2DArbiter	();
					~VEXOBox2DArbiter	() override;

	VEXOBox2DWorld*	GetWorld			() const { return this->mWorld; }
	// Not retained: the world owns the arbiter.
	void			SetWorld			( VEXOBox2DWorld* world ) { this->mWorld = world; }

	void			BeginContact		( b2Contact* contact ) override;
	void			EndContact			( b2Contact* contact ) override;
	void			PostSolve			( b2Contact* contact, const b2ContactImpulse* impulse ) override;
	void			PreSolve			( b2Contact* contact, const b2Manifold* oldManifold ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOBox2DArbiter > >(); }
	const char*		TypeName			() const override { return "VEXOBox2DArbiter"; }

private:
	void			Report				( uint32_t phase, b2Contact& contact );

	VEXOBox2DWorld*	mWorld = nullptr;
};
