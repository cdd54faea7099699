// VEXOBox2DBody: one rigid body of a physics world, and a transform node
// whose matrix follows the body after every step of its world, so props
// parented or linked to it move with the simulation. It makes the body's
// fixtures and forwards forces, velocities, mass and flags in script units
// (units, degrees) to the library.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaVec2D.h"
#include "physics/VEXOBox2DWorldItem.h"
#include "sim/VEXOTransformBase.h"

#include <box2d/b2_body.h>

class b2Shape;
class VEXOBox2DFixture;

// Log messages of the bodies, registered by VXHBox2DContextInit.
enum {
	// The vertices a polygon was given, and the most it takes.
	VEXOBox2DBody_PolygonCapped_DD	= 111,
};

class VEXOBox2DBody final : public VEXOBox2DWorldItem, public VEXOTransformBase {
	VEXO_LUA_CLASS
public:

	enum {
		STATIC		= b2_staticBody,
		KINEMATIC	= b2_kinematicBody,
		DYNAMIC		= b2_dynamicBody,
	};

	//----------------------------------------------------------------//
					VEXOBox2DBody		();
					~VEXOBox2DBody		() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	void			Destroy				() override;
	// The engine body a library body is bound to.
	static VEXOBox2DBody* FromPhysics	( b2Body* body ) { return reinterpret_cast < VEXOBox2DBody* >( body->GetUserData ().pointer ); }
	b2Body*			GetBody				() { return this->mBody; }
	bool			HasBody				() const { return this->mBody != nullptr; }
	// True with a library body; logs message 11 without one. It guards the
	// body's Lua methods.
	bool			IsLuaReady			( lua_State* L ) const;
	// True for STATIC, KINEMATIC and DYNAMIC; logs any other type.
	static bool		IsBodyType			( uint32_t type, lua_State* L );
	// Queues the body with its world, to be destroyed once no step runs.
	void			ScheduleDestruction	();
	// Binds the library body, which then leads back to this one.
	void			SetBody				( b2Body* body );

	// Everything below requires a library body. The fixture factories return
	// null, with the reason logged, while the world is locked or for a shape
	// the library cannot hold (a circle's radius below 0 among them). Every
	// method that hands the library a number in units refuses, with a log,
	// one that lies beyond the world's bounds once converted (MAX_METERS,
	// MAX_FORCE of VEXOBox2DWorld).
	VEXOBox2DFixture* AddChain			( const TQVec2D* vertices, uint32_t count, bool closeChain, lua_State* L );
	VEXOBox2DFixture* AddCircle			( float x, float y, float radius, lua_State* L );
	VEXOBox2DFixture* AddEdge			( const TQVec2D& from, const TQVec2D& to, lua_State* L );
	// Up to the library's 8 vertices; the fixture is their convex hull.
	VEXOBox2DFixture* AddPolygon		( const TQVec2D* vertices, uint32_t count, lua_State* L );
	// The corners in either order; the angle is in radians.
	VEXOBox2DFixture* AddRect			( float xMin, float yMin, float xMax, float yMax, float radians, lua_State* L );

	bool			ApplyAngularImpulse	( float impulse, lua_State* L );
	// At the world point (x, y); every apply wakes the body.
	bool			ApplyForce			( float forceX, float forceY, float x, float y, lua_State* L );
	bool			ApplyLinearImpulse	( float impulseX, float impulseY, float x, float y, lua_State* L );
	bool			ApplyTorque			( float torque, lua_State* L );
	float			GetAngle			() const;
	float			GetAngularVelocity	() const;
	// About the body's origin; the inverse of SetMassData's.
	float			GetInertia			() const;
	TQVec2D			GetLinearVelocity	() const;
	TQVec2D			GetLocalCenter		() const;
	float			GetMass				() const { return this->mBody->GetMass (); }
	TQVec2D			GetPosition			() const;
	TQVec2D			GetWorldCenter		() const;
	bool			IsActive			() const { return this->mBody->IsEnabled (); }
	bool			IsAwake				() const { return this->mBody->IsAwake (); }
	bool			IsBullet			() const { return this->mBody->IsBullet (); }
	bool			IsFixedRotation		() const { return this->mBody->IsFixedRotation (); }
	void			ResetMassData		() { this->mBody->ResetMassData (); }
	// False, with message 14, while the world is locked.
	bool			SetActive			( bool active, lua_State* L );
	// Dampings below 0 are refused, with a log: the library's damping
	// would grow the velocities without bound, or divide by zero.
	bool			SetAngularDamping	( float damping, lua_State* L );
	void			SetAngularVelocity	( float degreesPerSecond );
	void			SetAwake			( bool awake ) { this->mBody->SetAwake ( awake ); }
	void			SetBullet			( bool bullet ) { this->mBody->SetBullet ( bullet ); }
	void			SetFixedRotation	( bool fixedRotation ) { this->mBody->SetFixedRotation ( fixedRotation ); }
	bool			SetLinearDamping	( float damping, lua_State* L );
	bool			SetLinearVelocity	( float x, float y, lua_State* L );
	// Inertia about the body's origin, centre in body coordinates. False,
	// with message 14, while the world is locked, and with a log for an
	// inertia the library would use that leaves none about the centre.
	bool			SetMassData			( float mass, float inertia, float centerX, float centerY, lua_State* L );
	// False, with message 14, while the world is locked.
	bool			SetTransform		( float x, float y, float degrees, lua_State* L );
	// False, with message 14 while the world is locked and a log for a
	// type above DYNAMIC.
	bool			SetBodyType			( uint32_t type, lua_State* L );

protected:
	void			OnNodeUpdate		() override;

private:
	VEXOBox2DFixture* AddFixture		( const b2Shape& shape, lua_State* L );
	// The location or rotation attribute index, read from or written to the library body.
	[[ gnu::noinline ]] bool ApplyBodyAttrOp ( uint32_t index, VEXOAttrOp& attrOp, uint32_t op );
	bool			IsLocked			( lua_State* L );

	b2Body*			mBody = nullptr;
};
