// VEXOBox2DWorld: the step, the destroy queues, the library's destruction
// reports and the world's settings in script units.
#include "physics/VEXOBox2DWorld.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXODraw.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "physics/VEXOBox2DArbiter.h"
#include "physics/VEXOBox2DBody.h"
#include "physics/VEXOBox2DDebugDraw.h"
#include "physics/VEXOBox2DDistanceJoint.h"
#include "physics/VEXOBox2DFixture.h"
#include "physics/VEXOBox2DFrictionJoint.h"
#include "physics/VEXOBox2DGearJoint.h"
#include "physics/VEXOBox2DMouseJoint.h"
#include "physics/VEXOBox2DPrismaticJoint.h"
#include "physics/VEXOBox2DPulleyJoint.h"
#include "physics/VEXOBox2DRevoluteJoint.h"
#include "physics/VEXOBox2DRopeJoint.h"
#include "physics/VEXOBox2DWeldJoint.h"
#include "physics/VEXOBox2DWheelJoint.h"
#include "sim/VEXONodeMgr.h"

#include <box2d/b2_distance_joint.h>
#include <box2d/b2_friction_joint.h>
#include <box2d/b2_gear_joint.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_pulley_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_wheel_joint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

//----------------------------------------------------------------//
bool IsGearable ( const b2Joint& joint ) {
	// The library's gear joint asserts that both joints it couples are of these two kinds, so any
	// other kind has to be refused before it is made.
	return ( joint.GetType () == e_revoluteJoint ) || ( joint.GetType () == e_prismaticJoint );
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DWorld, VEXOAction ) {

	//----------------------------------------------------------------//
	// world:addBody ( type [, x, y ] )
	static int _addBody ( lua_State* L ) {
		// The world and the type are required; x and y may be left out and then read as 0.
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UN" )

		uint32_t type = state.GetValue < uint32_t >( 2, 0 );
		VEXOBox2DBody* body = self->AddBody ( type, state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), L );
		// The script gets no value back; AddBody has already logged the reason.
		if ( !body ) return 0;
		body->PushLuaUserdata ( state );
		return 1;
	}

	//----------------------------------------------------------------//
	// A point or vector of two numbers in units, in metres; false, logged
	// under what names it, beyond what the library takes.
	static bool ReadMeters ( VEXOLuaState& state, int idx, const char* what, float unitsToMeters, b2Vec2& meters ) {
		// A refused y can leave x already written to meters, so callers must drop the whole vector
		// when this returns false.
		return ToMeters ( what, state.GetValue < float >( idx, 0.0f ), state.GetValue < float >( idx + 1, 0.0f ), unitsToMeters, meters, state );
	}

	//----------------------------------------------------------------//
	// One number in units, as the library takes it, within limit.
	static bool ReadLibrary ( VEXOLuaState& state, int idx, const char* what, float fallback, float factor, float limit, float& result ) {
		// The fallback is in script units and is converted like a given value: the rope's default
		// length of 1 unit becomes 0.5 m at a factor of 0.5.
		return ToLibrary ( what, state.GetValue < float >( idx, fallback ), factor, limit, result, state );
	}

	//----------------------------------------------------------------//
	// Whether a joint may be made now, between the bodies at arguments 2
	// and 3; logs why not. The definition takes the bodies.
	static bool ReadBodies ( VEXOLuaState& state, VEXOBox2DWorld& self, b2JointDef& definition ) {

		// The library makes no joint while it is locked, so this is tested before the arguments
		// are looked at.
		if ( self.IsLocked ( state )) return false;
		VEXOBox2DBody* bodyA = state.GetLuaObject < VEXOBox2DBody >( 2, true );
		VEXOBox2DBody* bodyB = state.GetLuaObject < VEXOBox2DBody >( 3, true );
		if ( !( bodyA && bodyB )) return false;
		// A script can still hold a body whose library body is gone; GetBody would then have
		// nothing to give the definition.
		if ( !( bodyA->HasBody () && bodyB->HasBody ())) {
			VEXOLog ( state, VEXOBox2DBody_MissingInstance );
			return false;
		}
		// A library joint is linked into the lists of both its bodies, so the two must live in the
		// world that makes it.
		if (( bodyA->GetWorld () != &self ) || ( bodyB->GetWorld () != &self )) {
			VEXOLog ( state, VEXOBox2DWorld_InvalidJoint_S, "a body belongs to another world" );
			return false;
		}
		// The library asserts that a joint's two bodies differ.
		if ( bodyA == bodyB ) {
			VEXOLog ( state, VEXOBox2DWorld_InvalidJoint_S, "its two bodies are one" );
			return false;
		}
		// Callers hand these two pointers straight on to Initialize, so they are set only once
		// every test has passed.
		definition.bodyA = bodyA->GetBody ();
		definition.bodyB = bodyB->GetBody ();
		return true;
	}

	//----------------------------------------------------------------//
	static int PushJoint ( VEXOLuaState& state, VEXOBox2DWorld& self, VEXOBox2DJoint* joint, const b2JointDef& definition ) {

		// The joint gets its library joint, its world and the world's hold before Lua sees it.
		self.AdoptJoint ( *joint, definition );
		state.Push ( joint );
		return 1;
	}

	//----------------------------------------------------------------//
	// world:addRevoluteJoint ( bodyA, bodyB, anchorX, anchorY ), and
	// addWeldJoint, of the joint kinds made at one anchor
	template < typename DEFINITION, typename JOINT >
	static int _addJointAtAnchor ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UUUNN" )

		DEFINITION definition;
		b2Vec2 anchor;
		// The tests stop at the first failure, so nothing is allocated for a refused call. The
		// bodies are read first because Initialize works from them.
		if ( !ReadBodies ( state, *self, definition ) || !ReadMeters ( state, 4, "Anchor", self->mUnitsToMeters, anchor )) return 0;
		// Initialize turns the world anchor into a local anchor on each body and records their
		// present relative angle, so the bodies must already stand where the joint should hold
		// them.
		definition.Initialize ( definition.bodyA, definition.bodyB, anchor );
		return PushJoint ( state, *self, new JOINT (), definition );
	}

	//----------------------------------------------------------------//
	// world:addPrismaticJoint ( bodyA, bodyB, anchorX, anchorY, axisX, axisY ),
	// and addWheelJoint, of the joint kinds made at an anchor on an axis
	template < typename DEFINITION, typename JOINT >
	static int _addJointOnAxis ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UUUNNNN" )

		DEFINITION definition;
		b2Vec2 anchor, axis;
		// The axis is a direction and not a distance, so it is read with a factor of 1 and keeps
		// the script's numbers whatever the world's units are.
		if ( !ReadBodies ( state, *self, definition ) || !ReadMeters ( state, 4, "Anchor", self->mUnitsToMeters, anchor ) ||
			!ReadMeters ( state, 6, "Axis", 1.0f, axis )) return 0;
		definition.Initialize ( definition.bodyA, definition.bodyB, anchor, axis );
		return PushJoint ( state, *self, new JOINT (), definition );
	}

	//----------------------------------------------------------------//
	// world:addDistanceJoint ( bodyA, bodyB, anchorAX, anchorAY, anchorBX,
	//		anchorBY [, frequencyHz, dampingRatio, collideConnected ] )
	static int _addDistanceJoint ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UUUNNNN" )

		b2DistanceJointDef definition;
		b2Vec2 anchorA, anchorB;
		if ( !ReadBodies ( state, *self, definition ) || !ReadMeters ( state, 4, "Anchor", self->mUnitsToMeters, anchorA ) ||
			!ReadMeters ( state, 6, "Anchor", self->mUnitsToMeters, anchorB )) return 0;
		// The joint's length is taken from the distance between the anchors: (0, 0) and (3, 4)
		// units at a factor of 0.5 become (0, 0) and (1.5, 2) metres, 2.5 m apart.
		definition.Initialize ( definition.bodyA, definition.bodyB, anchorA, anchorB );
		definition.collideConnected = state.GetValue < bool >( 10, false );

		VEXOBox2DDistanceJoint* joint = new VEXOBox2DDistanceJoint ();
		// AdoptJoint runs inside this call, so the two setters below act on a joint that already
		// has its library joint and its world.
		PushJoint ( state, *self, joint, definition );
		joint->SetFrequency ( state.GetValue < float >( 8, 0.0f ));
		joint->SetDampingRatio ( state.GetValue < float >( 9, 0.0f ));
		return 1;
	}

	//----------------------------------------------------------------//
	// world:addFrictionJoint ( bodyA, bodyB, anchorX, anchorY [, maxForce, maxTorque ] )
	static int _addFrictionJoint ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UUUNN" )

		b2FrictionJointDef definition;
		b2Vec2 anchor;
		if ( !ReadBodies ( state, *self, definition ) || !ReadMeters ( state, 4, "Anchor", self->mUnitsToMeters, anchor )) return 0;
		float unitsToMeters = self->mUnitsToMeters;
		// A force carries one length and a torque two, so the factor goes in once for the force
		// and squared for the torque: at 0.5, a force of 10 becomes 5 and a torque of 10 becomes
		// 2.5.
		if ( !ReadLibrary ( state, 6, "Force", 0.0f, unitsToMeters, MAX_FORCE, definition.maxForce ) ||
			!ReadLibrary ( state, 7, "Torque", 0.0f, unitsToMeters * unitsToMeters, MAX_FORCE, definition.maxTorque )) return 0;
		// Initialize fills in only the bodies and the local anchors, so the two limits read above
		// survive it.
		definition.Initialize ( definition.bodyA, definition.bodyB, anchor );
		return PushJoint ( state, *self, new VEXOBox2DFrictionJoint (), definition );
	}

	//----------------------------------------------------------------//
	// world:addGearJoint ( jointA, jointB, ratio )
	static int _addGearJoint ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UUUN" )

		if ( self->IsLocked ( L )) return 0;
		// This handler takes joints where the others take bodies, so it makes its own tests
		// instead of calling ReadBodies.
		VEXOBox2DJoint* jointA = state.GetLuaObject < VEXOBox2DJoint >( 2, true );
		VEXOBox2DJoint* jointB = state.GetLuaObject < VEXOBox2DJoint >( 3, true );
		if ( !( jointA && jointB )) return 0;
		// Both library joints are dereferenced below, and an engine joint can outlive its library
		// joint in a script's hands.
		if ( !( jointA->HasJoint () && jointB->HasJoint ())) {
			VEXOLog ( L, VEXOBox2DJoint_MissingInstance );
			return 0;
		}
		b2Joint& physicsA = *jointA->GetJoint ();
		b2Joint& physicsB = *jointB->GetJoint ();
		// Holds the first reason that applies; the chain stops there, so one refused call logs one
		// message.
		const char* refusal = nullptr;
		if (( jointA->GetWorld () != self ) || ( jointB->GetWorld () != self )) {
			refusal = "a joint belongs to another world";
		}
		else if ( !( IsGearable ( physicsA ) && IsGearable ( physicsB ))) {
			refusal = "a gear joint couples revolute and prismatic joints only";
		}
		else if (( physicsA.GetBodyB ()->GetType () != b2_dynamicBody ) || ( physicsB.GetBodyB ()->GetType () != b2_dynamicBody )) {
			// The library's gear acts on the second body of each joint and treats the first as the
			// part that body moves against.
			refusal = "the second body of each coupled joint must be dynamic";
		}
		else if (( physicsA.GetBodyA () == physicsB.GetBodyB ()) || ( physicsA.GetBodyB () == physicsB.GetBodyB ())) {
			// The second is the pair the gear turns: one joint twice, or two on one body.
			refusal = "its two bodies are one";
		}
		// Two wheels hinged on one ground body pass: the ground differs from the second wheel, and
		// so does the first wheel. The same joint given twice fails, as its second body is then on
		// both sides.
		if ( refusal ) {
			VEXOLog ( L, VEXOBox2DWorld_InvalidJoint_S, refusal );
			return 0;
		}

		b2GearJointDef definition;
		// The library asserts that these two differ, which the first comparison of the last test
		// ensures. The gear then takes the bodies it works on from the two joints.
		definition.bodyA = physicsA.GetBodyA ();
		definition.bodyB = physicsB.GetBodyB ();
		definition.joint1 = &physicsA;
		definition.joint2 = &physicsB;
		// The ratio gets no unit factor. The library keeps coordinate 1 + ratio x coordinate 2
		// constant, in radians or metres: with a ratio of 2 between two revolute joints, the
		// second turning by -1 radian turns the first by 2.
		definition.ratio = state.GetValue < float >( 4, 1.0f );

		VEXOBox2DGearJoint* gear = new VEXOBox2DGearJoint ();
		gear->SetJoints ( *jointA, *jointB );
		return PushJoint ( state, *self, gear, definition );
	}

	//----------------------------------------------------------------//
	// world:addMouseJoint ( bodyA, bodyB, targetX, targetY, maxForce [,
	//		frequencyHz, dampingRatio ] )
	static int _addMouseJoint ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UUUNNN" )

		b2MouseJointDef definition;
		// The target is a world point, and the library also takes it as the place where body B is
		// gripped, so it needs no separate anchor or Initialize.
		if ( !ReadBodies ( state, *self, definition ) || !ReadMeters ( state, 4, "Target", self->mUnitsToMeters, definition.target ) ||
			!ReadLibrary ( state, 6, "Force", 0.0f, self->mUnitsToMeters, MAX_FORCE, definition.maxForce )) return 0;

		VEXOBox2DMouseJoint* joint = new VEXOBox2DMouseJoint ();
		// The library joint is made and adopted here, before the spring's two values are handed to
		// the engine joint.
		PushJoint ( state, *self, joint, definition );
		joint->SetFrequency ( state.GetValue < float >( 7, 5.0f ));
		joint->SetDampingRatio ( state.GetValue < float >( 8, 0.7f ));
		return 1;
	}

	//----------------------------------------------------------------//
	// world:addPulleyJoint ( bodyA, bodyB, groundAnchorAX, groundAnchorAY,
	//		groundAnchorBX, groundAnchorBY, anchorAX, anchorAY, anchorBX,
	//		anchorBY, ratio, lengthA, lengthB )
	static int _addPulleyJoint ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UUUNNNNNNNNNNN" )

		b2PulleyJointDef definition;
		if ( !ReadBodies ( state, *self, definition )) return 0;
		// The rope's two segments trade length by it: none could move.
		float ratio = state.GetValue < float >( 12, 0.0f );
		// Written as a negated comparison so that a ratio that is not a number is refused too. The
		// library asserts the same bound in Initialize.
		if ( !( ratio > b2_epsilon )) {
			VEXOLog ( L, VEXOBox2DWorld_InvalidJoint_S, "the pulley's ratio must be above 0" );
			return 0;
		}
		float unitsToMeters = self->mUnitsToMeters;
		b2Vec2 groundA, groundB, anchorA, anchorB;
		float lengthA, lengthB;
		// Everything is read into locals first, so a refusal at the last length still leaves no
		// joint behind.
		if ( !ReadMeters ( state, 4, "Ground anchor", unitsToMeters, groundA ) || !ReadMeters ( state, 6, "Ground anchor", unitsToMeters, groundB ) ||
			!ReadMeters ( state, 8, "Anchor", unitsToMeters, anchorA ) || !ReadMeters ( state, 10, "Anchor", unitsToMeters, anchorB ) ||
			!ReadLibrary ( state, 13, "Length", 0.0f, unitsToMeters, MAX_METERS, lengthA ) ||
			!ReadLibrary ( state, 14, "Length", 0.0f, unitsToMeters, MAX_METERS, lengthB )) return 0;
		// Initialize also measures both lengths, from each ground anchor to its body anchor. With
		// anchors at (0, 10) and (0, 4) metres it would store 6 for that side.
		definition.Initialize ( definition.bodyA, definition.bodyB, groundA, groundB, anchorA, anchorB, ratio );
		// The script's lengths replace the measured ones, so these assignments must stay after
		// Initialize.
		definition.lengthA = lengthA;
		definition.lengthB = lengthB;
		return PushJoint ( state, *self, new VEXOBox2DPulleyJoint (), definition );
	}

	//----------------------------------------------------------------//
	// world:addRopeJoint ( bodyA, bodyB [, maxLength, localAnchorAX,
	//		localAnchorAY, localAnchorBX, localAnchorBY, collideConnected ] )
	static int _addRopeJoint ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "UUU" )

		// A distance joint slack from no length up to the rope's.
		b2DistanceJointDef definition;
		float unitsToMeters = self->mUnitsToMeters;
		// The anchors go straight into the definition as local points of each body, without
		// Initialize, so the bodies' present places play no part. Left out, they are the bodies'
		// own origins.
		if ( !ReadBodies ( state, *self, definition ) || !ReadLibrary ( state, 4, "Length", 1.0f, unitsToMeters, MAX_METERS, definition.maxLength ) ||
			!ReadMeters ( state, 5, "Anchor", unitsToMeters, definition.localAnchorA ) ||
			!ReadMeters ( state, 7, "Anchor", unitsToMeters, definition.localAnchorB )) return 0;
		// The rope's length and upper limit are the same number; with the lower limit at 0, bodies
		// nearer than that leave it slack.
		definition.length = definition.maxLength;
		definition.minLength = 0.0f;
		definition.collideConnected = state.GetValue < bool >( 9, false );
		return PushJoint ( state, *self, new VEXOBox2DRopeJoint (), definition );
	}

	//----------------------------------------------------------------//
	// world:setIterations ( [ velocityIterations, positionIterations ] )
	static int _setIterations ( lua_State* L ) {
		// A count left out falls back to the one in use, so a script can change either alone. Both
		// are read as doubles, so a value too large for 32 bits reaches the cap in SetIterations
		// whole.
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DWorld, "U" )

		self->SetIterations ( state.GetValue < double >( 2, self->mVelocityIterations ), state.GetValue < double >( 3, self->mPositionIterations ), L );
		return 0;
	}

	// DEBUG_DRAW_PAIRS may be set by a script, but DrawDebug masks its bit out and nothing more is
	// drawn for it.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DEBUG_DRAW_BOUNDS ),
		VEXO_CONST ( DEBUG_DRAW_CENTERS ),
		VEXO_CONST ( DEBUG_DRAW_DEFAULT ),
		VEXO_CONST ( DEBUG_DRAW_JOINTS ),
		VEXO_CONST ( DEBUG_DRAW_PAIRS ),
		VEXO_CONST ( DEBUG_DRAW_SHAPES ),
	};

	// Four of the joint rows share two templates: revolute and weld joints take an anchor,
	// prismatic and wheel joints an anchor and an axis. The other joint kinds have handlers of
	// their own for their extra arguments.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "addBody", _addBody ),
		Handler ( "addDistanceJoint", _addDistanceJoint ),
		Handler ( "addFrictionJoint", _addFrictionJoint ),
		Handler ( "addGearJoint", _addGearJoint ),
		Handler ( "addMouseJoint", _addMouseJoint ),
		Handler ( "addPrismaticJoint", _addJointOnAxis < b2PrismaticJointDef, VEXOBox2DPrismaticJoint > ),
		Handler ( "addPulleyJoint", _addPulleyJoint ),
		Handler ( "addRevoluteJoint", _addJointAtAnchor < b2RevoluteJointDef, VEXOBox2DRevoluteJoint > ),
		Handler ( "addRopeJoint", _addRopeJoint ),
		Handler ( "addWeldJoint", _addJointAtAnchor < b2WeldJointDef, VEXOBox2DWeldJoint > ),
		Handler ( "addWheelJoint", _addJointOnAxis < b2WheelJointDef, VEXOBox2DWheelJoint > ),
		Method < &VEXOBox2DWorld::GetAngularSleepTolerance >( "getAngularSleepTolerance" ),
		Method < &VEXOBox2DWorld::GetAutoClearForces >( "getAutoClearForces" ),
		Method < &VEXOBox2DWorld::GetGravity >( "getGravity" ),
		Method < &VEXOBox2DWorld::GetLinearSleepTolerance >( "getLinearSleepTolerance" ),
		Method < &VEXOBox2DWorld::GetTimeToSleep >( "getTimeToSleep" ),
		Method < &VEXOBox2DWorld::SetAngularSleepTolerance >( "setAngularSleepTolerance", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DWorld::SetAutoClearForces >( "setAutoClearForces", true ).CheckSelfOnly (),
		Method < &VEXOBox2DWorld::SetDebugDrawEnabled >( "setDebugDrawEnabled", false ).CheckSelfOnly (),
		Method < &VEXOBox2DWorld::SetDebugDrawFlags >( "setDebugDrawFlags", ( uint32_t )DEBUG_DRAW_DEFAULT ).CheckSelfOnly (),
		Command < &VEXOBox2DWorld::SetGravity >( "setGravity", 0.0f, 0.0f ).CheckSelfOnly (),
		Handler ( "setIterations", _setIterations ),
		Command < &VEXOBox2DWorld::SetLinearSleepTolerance >( "setLinearSleepTolerance", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DWorld::SetTimeToSleep >( "setTimeToSleep", 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DWorld::SetUnitsToMeters >( "setUnitsToMeters", 1.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DWorld
//================================================================//

//----------------------------------------------------------------//
VEXOBox2DBody* VEXOBox2DWorld::AddBody ( uint32_t type, float x, float y, lua_State* L ) {

	if ( this->IsLocked ( L )) return nullptr;
	// The type is checked while it is still a plain number, since the cast below would accept
	// anything.
	if ( !VEXOBox2DBody::IsBodyType ( type, L )) return nullptr;

	b2BodyDef definition;
	// Converted before anything is made, so a refused position leaves no body behind. At a factor
	// of 0.01, x = 100 units becomes 1 m.
	if ( !ToMeters ( "Position", x, y, this->mUnitsToMeters, definition.position, L )) return nullptr;
	definition.type = ( b2BodyType )type;

	VEXOBox2DBody* body = new VEXOBox2DBody ();
	// The library copies the definition, so a local one is enough here and in the joint handlers.
	body->SetBody ( this->mWorld->CreateBody ( &definition ));
	this->Adopt ( *body );
	// The library never reports a static body awake, so its first place
	// would otherwise never reach its node.
	body->ScheduleUpdate ();
	return body;
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::Adopt ( VEXOBox2DWorldItem& item ) {

	// A set mWorld marks the item as still held by this world; Drain relies on that to tell live
	// items from those already released.
	item.mWorld = this;
	// This hold is dropped once, by whichever of Drain, SayGoodbye, ReleaseGear or the destructor
	// takes the item out, and each of them clears mWorld as it does so.
	this->LuaRetain ( &item );
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::AdoptJoint ( VEXOBox2DJoint& joint, const b2JointDef& definition ) {

	joint.SetJoint ( this->mWorld->CreateJoint ( &definition ));
	this->Adopt ( joint );
	// Comes last, when the joint has both its library joint and its world.
	joint.UpdateSpring ();
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::DestroyGearsOf ( const b2Joint& joint ) {

	b2Joint* gear = this->mWorld->GetJointList ();
	while ( gear ) {
		// Read before the release below, which frees the gear and its link to the next joint.
		b2Joint* next = gear->GetNext ();
		if ( gear->GetType () == e_gearJoint ) {
			b2GearJoint* coupling = static_cast < b2GearJoint* >( gear );
			// A joint may be on either side of a gear, and several gears may couple it, so the
			// walk goes on after a match.
			if (( coupling->GetJoint1 () == &joint ) || ( coupling->GetJoint2 () == &joint )) {
				this->ReleaseGear ( *gear );
			}
		}
		gear = next;
	}
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::Drain ( VEXOBox2DWorldItem*& queue ) {

	// The head is read afresh on each pass. With C, B, A queued, a handler that queues D while C
	// is destroyed puts it in front of B, and D goes next.
	while ( VEXOBox2DWorldItem* item = queue ) {
		// The item is unlinked before Destroy runs, so a handler that pushes onto this queue finds
		// a whole list.
		queue = item->mNextDestroy;
		item->mNextDestroy = nullptr;
		// An item the library already destroyed with its body was released then.
		if ( item->mWorld ) {
			// mWorld stays set while Destroy runs and is cleared only afterwards.
			item->Destroy ();
			item->mWorld = nullptr;
			// Drops the hold taken by Adopt. The queue's own hold keeps the item valid up to the
			// Release below.
			this->LuaRelease ( item );
		}
		// Pairs with the Retain in Schedule, also for items the library had already destroyed. The
		// item may be gone after this, so nothing touches it again.
		item->Release ();
	}
}

//----------------------------------------------------------------//
// Vertices in units are projected by the layer's view and projection.
void VEXOBox2DWorld::DrawDebug () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	VEXODraw::Bind ();
	device->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_WORLD, VEXOGfxDevice::VTX_STAGE_PROJ );
	device->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM );

	// The library would draw contact pairs; the engine never has.
	this->mDebugDraw->SetFlags ( this->mDebugDrawFlags & ~( uint32_t )b2Draw::e_pairBit );
	// The library draws in metres and the scale brings that back to units: at a factor of 0.01, a
	// point at 2 m is drawn at 200.
	this->mDebugDraw->SetScale ( 1.0f / this->mUnitsToMeters );
	this->mWorld->DebugDraw ();
}

//----------------------------------------------------------------//
// Fixtures go before bodies, so a fixture queued along with its body is
// destroyed by its own Destroy and the body finds nothing left of it. Items
// queued by handlers during the drain of their own queue go in the same
// pass; those queued into a queue already drained wait for the next flush.
void VEXOBox2DWorld::FlushDestroyQueues () {

	// A request from inside a step or a running drain returns here and leaves its item queued for
	// the call that holds the lock.
	if ( this->mLock ) return;

	// A handler called while the library destroys may drop every other hold on this world.
	this->Retain ();
	// Keeps handlers from making or destroying things halfway through, and keeps a nested flush
	// from draining the same queues.
	this->mLock = true;
	this->Drain ( this->mFixtureQueue );
	this->Drain ( this->mJointQueue );
	this->Drain ( this->mBodyQueue );
	this->mLock = false;
	// This may free the world, so no member may be used after it.
	this->Release ();
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DWorld::GetGravity () const {

	// With a factor of 0.5, a gravity of (0, -10) in the library reads as (0, -20) units.
	return ToUnits ( this->mWorld->GetGravity (), this->mUnitsToMeters );
}

//----------------------------------------------------------------//
bool VEXOBox2DWorld::IsLocked ( lua_State* L ) {

	// Two locks are asked: the library's covers its own step, while mLock also covers the queue
	// drains and the calls made through RunLocked. A locked world logs a message, so this suits
	// requests to be refused rather than silent queries.
	if ( this->mLock || this->mWorld->IsLocked ()) {
		VEXOLog ( L, VEXOBox2DWorld_IsLocked );
		return true;
	}
	return false;
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::OnUpdate ( float step ) {

	for ( b2Joint* joint = this->mWorld->GetJointList (); joint; joint = joint->GetNext ()) {
		// The result is used without a null test, so each joint in the library's list must have
		// its engine joint.
		VEXOBox2DJoint::FromPhysics ( joint )->UpdateSpring ();
	}

	// Collision handlers run inside Step. With the lock on, what they ask to destroy is queued and
	// not taken from under the library.
	this->mLock = true;
	// Both counts start at 10 and SetIterations caps them at 100, so the casts cannot overflow.
	this->mWorld->Step ( step, ( int32 )this->mVelocityIterations, ( int32 )this->mPositionIterations );
	this->mLock = false;

	// Must follow the unlock, or it would return at once, and precede the listing below, so that
	// no body destroyed here is listed.
	this->FlushDestroyQueues ();

	VEXONodeMgr* nodeMgr = GetGlobal < VEXONodeMgr >();
	if ( !nodeMgr ) return;
	// Listed first, in the library's order, and then scheduled together, so
	// that the queue can ask for each body's lines some bodies ahead.
	this->mAwakeBodies.clear ();
	for ( b2Body* body = this->mWorld->GetBodyList (); body; body = body->GetNext ()) {
		// Sleeping bodies have not moved and disabled ones are not simulated, so neither needs its
		// node updated.
		if ( body->IsAwake () && body->IsEnabled ()) {
			this->mAwakeBodies.push_back ( VEXOBox2DBody::FromPhysics ( body ));
		}
	}
	// The list holds plain pointers and retains nothing, so it is used up here, before anything
	// else can destroy a body. The next step clears it.
	nodeMgr->ScheduleEach ( this->mAwakeBodies.data (), this->mAwakeBodies.size ());
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::SayGoodbye ( b2Fixture* physicsFixture ) {

	VEXOBox2DFixture* fixture = VEXOBox2DFixture::FromPhysics ( physicsFixture );
	// The library calls this for fixtures that go with their body, not for those destroyed on
	// their own.
	if ( fixture && fixture->HasFixture ()) {
		fixture->SetFixture ( nullptr );
		// Tells Drain that a fixture still in the queue has been released already; only the
		// queue's hold is then left to drop.
		fixture->mWorld = nullptr;
		this->LuaRelease ( fixture );
	}
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::ReleaseGear ( b2Joint& gear ) {

	// The engine joint is looked up first, because DestroyJoint frees the library joint it is
	// reached through.
	VEXOBox2DJoint* joint = VEXOBox2DJoint::FromPhysics ( &gear );
	// Destroying a joint directly brings no SayGoodbye, so the lines below do the same parting by
	// hand.
	this->mWorld->DestroyJoint ( &gear );
	joint->SetJoint ( nullptr );
	joint->mWorld = nullptr;
	this->LuaRelease ( joint );
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::SayGoodbye ( b2Joint* physicsJoint ) {

	VEXOBox2DJoint* joint = VEXOBox2DJoint::FromPhysics ( physicsJoint );
	if ( joint && joint->HasJoint ()) {
		// The library frees its joint once this returns, so the engine joint must forget the
		// pointer now.
		joint->SetJoint ( nullptr );
		joint->mWorld = nullptr;
		this->LuaRelease ( joint );
	}
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::Schedule ( VEXOBox2DWorldItem*& queue, VEXOBox2DWorldItem& item ) {

	// The flag lets an item into a queue once, however often it is asked for: a second link would
	// overwrite mNextDestroy and break the list.
	if ( !item.mDestroyScheduled ) {
		item.mDestroyScheduled = true;
		// The queue's own hold, dropped at the end of Drain, keeps the item valid even if scripts
		// let go of it meanwhile.
		item.Retain ();
		item.mNextDestroy = queue;
		queue = &item;
	}
	// With the world unlocked, the item is destroyed before this returns, so a caller without a
	// hold of its own must not use it afterwards.
	this->FlushDestroyQueues ();
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::ScheduleDestruction ( VEXOBox2DBody& body ) {
	// The overload chooses the queue, and the queue decides the order: bodies are drained after
	// fixtures and joints, whenever they were asked for.
	this->Schedule ( this->mBodyQueue, body );
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::ScheduleDestruction ( VEXOBox2DFixture& fixture ) {
	this->Schedule ( this->mFixtureQueue, fixture );
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::ScheduleDestruction ( VEXOBox2DJoint& joint ) {
	this->Schedule ( this->mJointQueue, joint );
}

//----------------------------------------------------------------//
bool VEXOBox2DWorld::SetGravity ( float x, float y, lua_State* L ) {

	// Converted into a local, so a refused y does not leave the world with half of a new gravity.
	b2Vec2 gravity;
	if ( !ToMeters ( "Gravity", x, y, this->mUnitsToMeters, gravity, L )) return false;
	// The library only stores the vector and wakes nobody, so a sleeping body feels the new
	// gravity once something else wakes it.
	this->mWorld->SetGravity ( gravity );
	return true;
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::SetIterations ( double velocityIterations, double positionIterations, lua_State* L ) {

	// Every iteration is a pass over all contacts and joints: a count in
	// the millions would freeze the host in one step.
	auto capped = [ L ]( double count ) {
		// Compared while still a double, before any conversion to 32 bits: 250 is logged and
		// becomes 100, and 100 itself passes unlogged.
		if ( count > MAX_ITERATIONS ) {
			VEXOLog ( L, VEXOBox2DWorld_IterationsCapped_FD, count, ( int )MAX_ITERATIONS );
			return MAX_ITERATIONS;
		}
		return VEXOConvert::ToUnsigned < uint32_t >( count );
	};
	// Each count is capped by itself, so one that is too high does not cost the script the other.
	this->mVelocityIterations = capped ( velocityIterations );
	this->mPositionIterations = capped ( positionIterations );
}

//----------------------------------------------------------------//
bool VEXOBox2DWorld::SetLinearSleepTolerance ( float tolerance, lua_State* L ) {

	float meters;
	// On a refusal the library keeps its former tolerance.
	if ( !ToLibrary ( "Sleep tolerance", tolerance, this->mUnitsToMeters, MAX_METERS, meters, L )) return false;
	this->mWorld->SetLinearSleepTolerance ( meters );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DWorld::SetUnitsToMeters ( float factor, lua_State* L ) {

	// Every conversion back to units divides by the factor.
	if ( !( factor >= MIN_UNITS_TO_METERS && factor <= MAX_UNITS_TO_METERS )) {
		// A factor that is not a number also ends up here, as it fails both comparisons; so do
		// zero and negative factors.
		VEXOLog ( L, VEXOBox2DWorld_InvalidUnitsToMeters_F, ( double )factor );
		return false;
	}
	// Nothing already in the library is rescaled. A gravity of -10 there reads as -1000 units at a
	// factor of 0.01 and as -100 once the factor is 0.1, so the factor belongs before the world is
	// filled.
	this->mUnitsToMeters = factor;
	return true;
}

//----------------------------------------------------------------//
// The product is taken in double, where two floats' product is exact and
// cannot overflow.
bool VEXOBox2DWorld::ToLibrary ( const char* what, float value, float factor, float limit, float& result, lua_State* L ) {

	double converted = ( double )value * ( double )factor;
	// The limit itself is accepted, on either side of zero. A product that is infinite or not a
	// number fails the comparison and is refused.
	if ( fabs ( converted ) <= limit ) {
		// Narrowed only once it is within the limit, which a float can hold. On a refusal result
		// is left as it was.
		result = ( float )converted;
		return true;
	}
	char reason [ 96 ];
	// For a position at a factor of 0.01 this reads: times 0.01 for the library it must lie within
	// 1e+06 of zero.
	snprintf ( reason, sizeof ( reason ), "times %g for the library it must lie within %g of zero", ( double )factor, ( double )limit );
	VEXOLog ( L, VEXOBox2D_InvalidValue_SFS, what, ( double )value, reason );
	return false;
}

//----------------------------------------------------------------//
bool VEXOBox2DWorld::ToMeters ( const char* what, float x, float y, float unitsToMeters, b2Vec2& meters, lua_State* L ) {
	// A refused x stops here, so a point bad in both coordinates logs one message, for x.
	return ToLibrary ( what, x, unitsToMeters, MAX_METERS, meters.x, L ) && ToLibrary ( what, y, unitsToMeters, MAX_METERS, meters.y, L );
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DWorld::ToUnits ( const b2Vec2& meters, float unitsToMeters ) {

	TQVec2D units;
	// The factor must not be 0; SetUnitsToMeters keeps the world's own at 1.0e-6 or more. At 0.5,
	// 3 m gives 6 units.
	units.Init ( meters.x / unitsToMeters, meters.y / unitsToMeters );
	return units;
}

//----------------------------------------------------------------//
VEXOBox2DWorld::VEXOBox2DWorld () {

	LuaBinding::SetType ( this );

	this->mArbiter = new VEXOBox2DArbiter ();
	// A plain link back to this world, which the destructor clears because the arbiter may outlive
	// it.
	this->mArbiter->SetWorld ( this );
	this->LuaRetain ( this->mArbiter );

	// Gravity is zero until a script sets it.
	this->mWorld = std::make_unique < b2World >( b2Vec2 ( 0.0f, 0.0f ));
	// The library keeps bare pointers to its listeners and its debug drawer, so each must last as
	// long as it may be called or be detached first.
	this->mWorld->SetContactListener ( this->mArbiter );
	this->mWorld->SetDestructionListener ( this );
	// Bodies at rest may then fall asleep, which also takes them out of the list OnUpdate
	// schedules.
	this->mWorld->SetAllowSleeping ( true );
	this->mDebugDraw = std::make_unique < VEXOBox2DDebugDraw >();
	this->mWorld->SetDebugDraw ( this->mDebugDraw.get ());
}

//----------------------------------------------------------------//
VEXOBox2DWorld::~VEXOBox2DWorld () {

	// No handler runs while the world comes apart.
	this->mWorld->SetContactListener ( nullptr );

	// Gear joints first, which would read the joints they couple once those
	// went with their bodies.
	b2Joint* joint = this->mWorld->GetJointList ();
	while ( joint ) {
		// Read before ReleaseGear frees the joint it comes from.
		b2Joint* next = joint->GetNext ();
		if ( joint->GetType () == e_gearJoint ) {
			this->ReleaseGear ( *joint );
		}
		joint = next;
	}

	// DestroyBody takes the head out of the list, so the loop asks for a new head each time and
	// ends when none is left.
	while ( b2Body* physicsBody = this->mWorld->GetBodyList ()) {
		VEXOBox2DBody* body = VEXOBox2DBody::FromPhysics ( physicsBody );
		// The destruction listener is still attached: the body's fixtures and joints come back
		// through SayGoodbye, which releases each of them.
		this->mWorld->DestroyBody ( physicsBody );
		body->SetBody ( nullptr );
		body->mWorld = nullptr;
		this->LuaRelease ( body );
	}

	// Whatever is still queued was destroyed above; only the queues' holds remain.
	this->Drain ( this->mFixtureQueue );
	// By now every adopted joint has its mWorld cleared, so Drain skips Destroy and only drops the
	// queue's hold.
	this->Drain ( this->mJointQueue );
	this->Drain ( this->mBodyQueue );

	// A script may still hold the arbiter after the release below, so its link to this world goes
	// first.
	this->mArbiter->SetWorld ( nullptr );
	this->LuaRelease ( this->mArbiter );
	// The library world is freed here, after the last of its bodies and while the members it
	// points to still exist.
	this->mWorld.reset ();
}
