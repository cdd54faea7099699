// VEXOBox2DWorld: one physics world, stepped as an action with the
// simulation. Scripts make bodies only through it (and fixtures through the
// bodies); it retains what it made until that is destroyed, holds back
// destruction asked for during a step until the step ends, and owns the one
// unit conversion of the physics classes: metres = units x units-to-meters.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaVec2D.h"
#include "scene/VEXOLayerDebugDraw.h"
#include "sim/VEXOAction.h"

#include <box2d/b2_draw.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <memory>
#include <vector>

class VEXOBox2DArbiter;
class VEXOBox2DBody;
class VEXOBox2DDebugDraw;
class VEXOBox2DFixture;
class VEXOBox2DJoint;
class VEXOBox2DWorldItem;
class VEXONode;

class VEXOBox2DWorld : public VEXOAction, public b2DestructionListener, public VEXOLayerDebugDraw {
	VEXO_LUA_CLASS
public:

	enum {
		DEBUG_DRAW_SHAPES	= b2Draw::e_shapeBit,
		DEBUG_DRAW_JOINTS	= b2Draw::e_jointBit,
		DEBUG_DRAW_BOUNDS	= b2Draw::e_aabbBit,
		DEBUG_DRAW_PAIRS	= b2Draw::e_pairBit,
		DEBUG_DRAW_CENTERS	= b2Draw::e_centerOfMassBit,
		DEBUG_DRAW_DEFAULT	= DEBUG_DRAW_SHAPES | DEBUG_DRAW_JOINTS | DEBUG_DRAW_CENTERS,
	};

	static constexpr float DEG_TO_RAD = 0.017453292f;
	static constexpr float RAD_TO_DEG = 57.29578f;
	// A step runs at most this many velocity and position iterations each;
	// the library's own tests run tens.
	static constexpr uint32_t MAX_ITERATIONS = 100;
	// As the world's items: the world's methods refuse numbers that are not finite.
	static constexpr bool LUA_FINITE_NUMBERS = true;
	// The library is tuned for bodies of 0.1 to 10 m in a world a few
	// kilometres across. What it is handed stays a thousand times and more
	// beyond that, and no further, so that what it computes from it (areas,
	// moments of inertia, the solver's products) never leaves a float.
	// Distances in metres: positions, anchors, lengths, shapes' points and
	// radii; and as much per second (velocities) or second squared (gravity).
	static constexpr float MAX_METERS = 1.0e6f;
	// Forces, impulses and torques, and moments of inertia, in the library's
	// units: enough to move the largest body, and far below a float's limit
	// once divided by the mass of a small one.
	static constexpr float MAX_FORCE = 1.0e18f;
	// Units from a micrometre to a thousand kilometres.
	static constexpr float MIN_UNITS_TO_METERS = 1.0e-6f;
	static constexpr float MAX_UNITS_TO_METERS = 1.0e6f;

	//----------------------------------------------------------------//
					VEXOBox2DWorld		();
					~VEXOBox2DWorld		() override;

	// A body of type STATIC, KINEMATIC or DYNAMIC at (x, y) units; null, with
	// the reason logged, while the world is locked or for another type.
	VEXOBox2DBody*	AddBody				( uint32_t type, float x, float y, lua_State* L );
	// Takes in an item made for this world: sets its world and retains it
	// until it is destroyed.
	void			Adopt				( VEXOBox2DWorldItem& item );
	// Makes the library joint of the definition for a new engine joint and
	// takes the joint in.
	void			AdoptJoint			( VEXOBox2DJoint& joint, const b2JointDef& definition );
	// Destroys every gear joint that couples the library joint, before the
	// joint goes: a gear joint reads the joints it couples at every step.
	void			DestroyGearsOf		( const b2Joint& joint );
	void			DrawDebug			() override;
	// Destroys what is queued: fixtures, then joints, then bodies, each
	// queue latest first.
	void			FlushDestroyQueues	();
	VEXOBox2DArbiter& GetArbiter		() { return *this->mArbiter; }
	// Whether the library clears the forces applied to bodies after each step.
	bool			GetAutoClearForces	() const { return this->mWorld->GetAutoClearForces (); }
	uint32_t		GetDebugDrawFlags	() const { return this->mDebugDrawFlags; }
	TQVec2D			GetGravity			() const;
	b2World&		GetPhysicsWorld		() { return *this->mWorld; }
	float			GetUnitsToMeters	() const { return this->mUnitsToMeters; }
	bool			IsDone				() override { return false; }
	// True while the library steps or this world destroys what it queued,
	// when nothing may be made, changed in type or destroyed; logs message 14.
	bool			IsLocked			( lua_State* L );
	// Runs a library call that may end contacts (and so call the collision
	// handlers) outside a step, with the world locked as during one: what
	// the handlers destroy waits for the flush that follows.
	template < typename CALL >
	void			RunLocked			( CALL call );
	void			ScheduleDestruction	( VEXOBox2DBody& body );
	void			ScheduleDestruction	( VEXOBox2DFixture& fixture );
	void			ScheduleDestruction	( VEXOBox2DJoint& joint );
	void			SetAutoClearForces	( bool clear ) { this->mWorld->SetAutoClearForces ( clear ); }
	void			SetDebugDrawEnabled	( bool enabled ) { this->mDebugDrawFlags = enabled ? DEBUG_DRAW_DEFAULT : 0; }
	void			SetDebugDrawFlags	( uint32_t flags ) { this->mDebugDrawFlags = flags; }
	bool			SetGravity			( float x, float y, lua_State* L );
	// Counts above MAX_ITERATIONS are capped, with a warning.
	void			SetIterations		( double velocityIterations, double positionIterations, lua_State* L );
	// False, with the value logged, for a factor outside MIN_UNITS_TO_METERS
	// to MAX_UNITS_TO_METERS.
	bool			SetUnitsToMeters	( float factor, lua_State* L );

	// value x factor, a script's value as the library takes it, when that
	// lies within limit (MAX_METERS or MAX_FORCE); false otherwise, with the
	// script's value logged as message 40 under what names it.
	static bool		ToLibrary			( const char* what, float value, float factor, float limit, float& result, lua_State* L );
	// The same for a point or vector of units in metres, within MAX_METERS.
	static bool		ToMeters			( const char* what, float x, float y, float unitsToMeters, b2Vec2& meters, lua_State* L );
	static TQVec2D	ToUnits				( const b2Vec2& meters, float unitsToMeters );

	// Sleep parameters, in units per second and degrees per second.
	float			GetAngularSleepTolerance	() const { return this->mWorld->GetAngularSleepTolerance () * RAD_TO_DEG; }
	float			GetLinearSleepTolerance		() const { return this->mWorld->GetLinearSleepTolerance () / this->mUnitsToMeters; }
	float			GetTimeToSleep				() const { return this->mWorld->GetTimeToSleep (); }
	void			SetAngularSleepTolerance	( float degrees ) { this->mWorld->SetAngularSleepTolerance ( degrees * DEG_TO_RAD ); }
	// Refuses, logged, a tolerance beyond MAX_METERS once in metres.
	bool			SetLinearSleepTolerance		( float tolerance, lua_State* L );
	void			SetTimeToSleep				( float seconds ) { this->mWorld->SetTimeToSleep ( seconds ); }

	// The library's reports of what it destroys along with a body.
	void			SayGoodbye			( b2Fixture* fixture ) override;
	void			SayGoodbye			( b2Joint* joint ) override;

protected:
	void			OnUpdate			( float step ) override;

private:
	// Queues are singly linked through the items; each queued item holds one
	// strong reference of its own until the flush takes it out, so it stays
	// valid in the queue even when the library destroyed it with its body.
	void			Drain				( VEXOBox2DWorldItem*& queue );
	// Destroys the gear joint before its coupled joints go.
	void			ReleaseGear			( b2Joint& gear );
	void			Schedule			( VEXOBox2DWorldItem*& queue, VEXOBox2DWorldItem& item );

	bool							mLock = false;
	std::unique_ptr < b2World >		mWorld;
	std::unique_ptr < VEXOBox2DDebugDraw > mDebugDraw;
	VEXOBox2DArbiter*				mArbiter = nullptr;
	uint32_t						mDebugDrawFlags = DEBUG_DRAW_DEFAULT;
	uint32_t						mVelocityIterations = 10;
	uint32_t						mPositionIterations = 10;
	float							mUnitsToMeters = 1.0f;
	VEXOBox2DWorldItem*				mBodyQueue = nullptr;
	VEXOBox2DWorldItem*				mFixtureQueue = nullptr;
	VEXOBox2DWorldItem*				mJointQueue = nullptr;
	// The bodies a step left awake, kept with its storage between steps.
	std::vector < VEXONode* >		mAwakeBodies;
};

//----------------------------------------------------------------//
template < typename CALL >
void VEXOBox2DWorld::RunLocked ( CALL call ) {

	// A handler may drop every other hold on this world.
	this->Retain ();
	this->mLock = true;
	call ();
	this->mLock = false;
	this->FlushDestroyQueues ();
	this->Release ();
}
