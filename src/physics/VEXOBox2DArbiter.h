// VEXOBox2DArbiter: a world's contact listener. It hands every contact phase
// to both fixtures of the contact, fixture A first, and is the object their
// collision handlers receive for the contact being reported.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQMetaVec2D.h"

#include <box2d/b2_world_callbacks.h>

class VEXOBox2DWorld;

class VEXOBox2DArbiter : public b2ContactListener, public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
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

	// Phases some fixture of the world has had a handler for; contacts of
	// the other phases are not handed to the fixtures.
	void			AddHandledPhases	( uint32_t phases ) { this->mHandledPhases |= phases; }

	// Unit length, of the last post-solve.
	TQVec2D			GetContactNormal	() const { return this->mContactNormal; }
	// Summed over the contact's points, of the last post-solve.
	float			GetNormalImpulse	() const;
	float			GetTangentImpulse	() const;
	VEXOBox2DWorld*	GetWorld			() const { return this->mWorld; }
	// Only while a contact is being reported: the contact may be gone after.
	void			SetContactEnabled	( bool enabled );
	// Not retained: the world owns the arbiter.
	void			SetWorld			( VEXOBox2DWorld* world ) { this->mWorld = world; }

	void			BeginContact		( b2Contact* contact ) override;
	void			EndContact			( b2Contact* contact ) override;
	void			PostSolve			( b2Contact* contact, const b2ContactImpulse* impulse ) override;
	void			PreSolve			( b2Contact* contact, const b2Manifold* oldManifold ) override;

private:
	void			Report				( uint32_t phase, b2Contact& contact );

	VEXOBox2DWorld*	mWorld = nullptr;
	b2Contact*		mContact = nullptr;		// only while the library reports it
	TQVec2D			mContactNormal { 0.0f, 0.0f };
	float			mNormalImpulse = 0.0f;
	float			mTangentImpulse = 0.0f;
	uint32_t		mHandledPhases = 0;
};
