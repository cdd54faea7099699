// VEXOBox2DBody: fixtures made from shapes in units, the body's motion and
// mass in script units, and the node update that follows the library body.
#include "physics/VEXOBox2DBody.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "physics/VEXOBox2DFixture.h"
#include "physics/VEXOBox2DWorld.h"
#include "sim/VEXOTransform.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

//----------------------------------------------------------------//
bool ToMeters ( const char* what, const TQVec2D& units, float unitsToMeters, b2Vec2& meters, lua_State* L ) {
	// A false return means the world's converter refused the pair, so callers give up before they
	// use meters.
	return VEXOBox2DWorld::ToMeters ( what, units.mX, units.mY, unitsToMeters, meters, L );
}

//----------------------------------------------------------------//
// Torques and angular impulses take the factor twice.
bool ToTorque ( const char* what, float value, float unitsToMeters, float& torque, lua_State* L ) {
	// With a factor of 0.1, a torque of 500 in script units becomes 500 x 0.01 = 5, since a torque
	// holds a length squared.
	return VEXOBox2DWorld::ToLibrary ( what, value, unitsToMeters * unitsToMeters, VEXOBox2DWorld::MAX_FORCE, torque, L );
}

//----------------------------------------------------------------//
// A force or linear impulse at a world point.
bool ToForceAt ( const char* what, float forceX, float forceY, float x, float y, float unitsToMeters, b2Vec2& force, b2Vec2& point, lua_State* L ) {
	// The chain stops at the first value refused. force may then be half filled, so callers must
	// not read force or point after a false return.
	return VEXOBox2DWorld::ToLibrary ( what, forceX, unitsToMeters, VEXOBox2DWorld::MAX_FORCE, force.x, L ) &&
		VEXOBox2DWorld::ToLibrary ( what, forceY, unitsToMeters, VEXOBox2DWorld::MAX_FORCE, force.y, L ) &&
		VEXOBox2DWorld::ToMeters ( "Point", x, y, unitsToMeters, point, L );
}

//----------------------------------------------------------------//
TQVec2D ToUnits ( const b2Vec2& meters, float unitsToMeters ) {
	return VEXOBox2DWorld::ToUnits ( meters, unitsToMeters );
}

//----------------------------------------------------------------//
// The library takes for granted that neighbouring chain points lie further
// apart than its slop; closer ones would make edges of next to no length.
bool HasWeldedNeighbours ( const std::vector < b2Vec2 >& points, bool closed ) {

	size_t count = points.size ();
	// An open chain of 4 points has 3 neighbouring pairs; a closed one has 4, the last joining
	// point 3 to point 0 through the modulo below. count must be above 0 or the subtraction wraps;
	// AddChain has turned away shorter chains by then.
	size_t pairs = closed ? count : count - 1;
	for ( size_t i = 0; i < pairs; ++i ) {
		// Comparing squares spares a root. A distance of exactly the slop counts as welded too,
		// because the library wants strictly more.
		if ( b2DistanceSquared ( points [ i ], points [( i + 1 ) % count ]) <= b2_linearSlop * b2_linearSlop ) return true;
	}
	return false;
}

//----------------------------------------------------------------//
// The library's hull keeps input points as they are; when it finds fewer
// than three it puts a 2 m box in their place, whose corners are not among them.
bool IsHullOf ( const b2PolygonShape& polygon, const b2Vec2* points, int32 count ) {

	// Only the hull's vertices are looked up, not every input point, so a polygon that loses
	// points still passes: a square given with its centre as a fifth point has a hull of 4
	// corners, all found. Exact comparison works because the hull holds copies, not computed
	// values.
	for ( int32 i = 0; i < polygon.m_count; ++i ) {
		const b2Vec2& vertex = polygon.m_vertices [ i ];
		bool found = std::any_of ( points, points + count, [ & ]( const b2Vec2& point ) {
			return point.x == vertex.x && point.y == vertex.y;
		});
		if ( !found ) return false;
	}
	return true;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DBody, VEXOTransformBase ) {

	//----------------------------------------------------------------//
	static int PushFixture ( VEXOLuaState& state, VEXOBox2DFixture* fixture ) {
		// A failed factory gives the script no value, which reads as nil there.
		if ( !fixture ) return 0;
		state.Push ( fixture );
		return 1;
	}

	//----------------------------------------------------------------//
	// body:addChain ( vertices [, closeChain ] )
	static int _addChain ( lua_State* L ) {
		// The macro provides state and self, which the rest of the handler uses.
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DBody, "U" )

		uint32_t numbers = lua_istable ( L, 2 ) ? ( uint32_t )lua_objlen ( L, 2 ) : 0;
		// Two vertices, so four numbers, are the least a chain can have, and an odd count would
		// leave an x without its y. Six numbers make 3 vertices; five are refused. Anything but a
		// table counts as 0 and is refused here as well.
		if (( numbers < 4 ) || ( numbers & 1 )) {
			VEXOLog ( L, VEXOBox2DBody_InvalidVertexCount_D, ( int )numbers );
			return 0;
		}
		std::vector < TQVec2D > vertices ( numbers / 2 );
		uint32_t count;
		if ( !VEXOBox2DFixture::LoadVerts ( state, 2, vertices.data (), numbers / 2, count )) return 0;
		// The chain stays open unless the script passes true. The vertices are still in units
		// here; AddChain converts them.
		return PushFixture ( state, self->AddChain ( vertices.data (), count, state.GetValue < bool >( 3, false ), L ));
	}

	//----------------------------------------------------------------//
	// body:addCircle ( x, y, radius )
	static int _addCircle ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DBody, "UNNN" )

		float x = state.GetValue < float >( 2, 0.0f );
		float y = state.GetValue < float >( 3, 0.0f );
		return PushFixture ( state, self->AddCircle ( x, y, state.GetValue < float >( 4, 0.0f ), L ));
	}

	//----------------------------------------------------------------//
	// body:addEdges ( vertices ): a table of the fixtures, one per pair
	// of vertices
	static int _addEdges ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DBody, "U" )

		uint32_t most = lua_istable ( L, 2 ) ? ( uint32_t )lua_objlen ( L, 2 ) / 2 : 0;
		// Stops before a vector without elements is handed to LoadVerts: no table, or one with
		// fewer than two numbers, holds no vertex.
		if ( !most ) return 0;
		std::vector < TQVec2D > vertices ( most );
		uint32_t count;
		if ( !VEXOBox2DFixture::LoadVerts ( state, 2, vertices.data (), most, count )) return 0;
		if ( !count ) {
			VEXOLog ( L, VEXOBox2DBody_InvalidVertexCount_D, 0 );
			return 0;
		}

		// The table stays on the stack during the loop as the value to be returned. Each fixture
		// pushed on top moves it to index -2, and lua_rawseti pops the fixture again.
		lua_createtable ( L, ( int )( count / 2 ), 0 );
		int key = 1;
		// A vertex left without its partner makes no edge.
		for ( uint32_t i = 0; i + 1 < count; i += 2 ) {
			// The edges are separate pairs, not a connected line: 5 vertices give the edges 0-1
			// and 2-3, and vertex 4 is dropped.
			VEXOBox2DFixture* fixture = self->AddEdge ( vertices [ i ], vertices [ i + 1 ], L );
			// A refused edge ends the loop, but the edges made before it stay on the body and are
			// still returned.
			if ( !fixture ) break;
			state.Push ( fixture );
			lua_rawseti ( L, -2, key++ );
		}
		// The key has not moved, so no edge was made. The script gets nil instead of an empty
		// table, and Lua discards the table left on the stack.
		if ( key == 1 ) return 0;
		return 1;
	}

	//----------------------------------------------------------------//
	// body:addPolygon ( vertices )
	static int _addPolygon ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DBody, "U" )

		TQVec2D vertices [ b2_maxPolygonVertices ];
		uint32_t count;
		// The array has a fixed size, so its capacity goes along as the limit on what is loaded.
		if ( !VEXOBox2DFixture::LoadVerts ( state, 2, vertices, b2_maxPolygonVertices, count )) return 0;
		// The shape would not be the one the script drew.
		size_t asked = lua_istable ( L, 2 ) ? lua_objlen ( L, 2 ) / 2 : 0;
		// A table of 20 numbers asks for 10 vertices, which is more than the library's 8. This
		// only warns: the polygon is still made from the vertices that were loaded.
		if ( asked > b2_maxPolygonVertices ) {
			VEXOLog ( L, VEXOBox2DBody_PolygonCapped_DD, ( unsigned )asked, ( unsigned )b2_maxPolygonVertices );
		}
		return PushFixture ( state, self->AddPolygon ( vertices, count, L ));
	}

	//----------------------------------------------------------------//
	// body:addRect ( xMin, yMin, xMax, yMax [, radians ] )
	static int _addRect ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DBody, "UNNNN" )

		TQRect rect = state.GetRect ( 2 );
		// The rectangle takes arguments 2 to 5, so the optional angle is the sixth. It is in
		// radians, unlike the degrees of setTransform.
		return PushFixture ( state, self->AddRect ( rect.mXMin, rect.mYMin, rect.mXMax, rect.mYMax, state.GetValue < float >( 6, 0.0f ), L ));
	}

	//----------------------------------------------------------------//
	// body:setMassData ( mass [, inertia, centerX, centerY ] ): what is left
	// out keeps its value
	static int _setMassData ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DBody, "UN" )

		TQVec2D center = self->GetLocalCenter ();
		// The defaults are the body's present values, in the same units and about the same origin
		// as SetMassData expects. A kept inertia can still be too small for a new mass: on a
		// freely turning dynamic body with inertia 10 and centre (1, 0), a mass of 5 is accepted
		// and 12 is refused.
		float mass = state.GetValue < float >( 2, self->GetMass ());
		float inertia = state.GetValue < float >( 3, self->GetInertia ());
		float centerX = state.GetValue < float >( 4, center.mX );
		float centerY = state.GetValue < float >( 5, center.mY );
		// The result is dropped, so a script learns of a refusal only from the log.
		self->SetMassData ( mass, inertia, centerX, centerY, L );
		return 0;
	}

	// These are the library's own body type values, which lets SetBodyType cast a script's number
	// directly.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DYNAMIC ),
		VEXO_CONST ( KINEMATIC ),
		VEXO_CONST ( STATIC ),
	};

	// Command rows name members that take the Lua state and return whether they succeeded; Method
	// rows name members without that parameter. Handler rows are for calls that read tables,
	// return fixtures or take defaults from the body itself. Note that destroy is bound to
	// ScheduleDestruction, so a script only queues the body and never runs Destroy directly.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "addChain", _addChain ),
		Handler ( "addCircle", _addCircle ),
		Handler ( "addEdges", _addEdges ),
		Handler ( "addPolygon", _addPolygon ),
		Handler ( "addRect", _addRect ),
		Command < &VEXOBox2DBody::ApplyAngularImpulse >( "applyAngularImpulse" ),
		Command < &VEXOBox2DBody::ApplyForce >( "applyForce", 0.0f, 0.0f ).Signature ( "UNN" ),
		Command < &VEXOBox2DBody::ApplyLinearImpulse >( "applyLinearImpulse", 0.0f, 0.0f ).Signature ( "UNN" ),
		Command < &VEXOBox2DBody::ApplyTorque >( "applyTorque", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DBody::ScheduleDestruction >( "destroy" ),
		Method < &VEXOBox2DBody::GetAngle >( "getAngle" ),
		Method < &VEXOBox2DBody::GetAngularVelocity >( "getAngularVelocity" ),
		Method < &VEXOBox2DBody::GetInertia >( "getInertia" ),
		Method < &VEXOBox2DBody::GetLinearVelocity >( "getLinearVelocity" ),
		Method < &VEXOBox2DBody::GetLocalCenter >( "getLocalCenter" ),
		Method < &VEXOBox2DBody::GetMass >( "getMass" ),
		Method < &VEXOBox2DBody::GetPosition >( "getPosition" ),
		Method < &VEXOBox2DBody::GetWorldCenter >( "getWorldCenter" ),
		Method < &VEXOBox2DBody::IsActive >( "isActive" ),
		Method < &VEXOBox2DBody::IsAwake >( "isAwake" ),
		Method < &VEXOBox2DBody::IsBullet >( "isBullet" ),
		Method < &VEXOBox2DBody::IsFixedRotation >( "isFixedRotation" ),
		Method < &VEXOBox2DBody::ResetMassData >( "resetMassData" ),
		Command < &VEXOBox2DBody::SetActive >( "setActive", false ).CheckSelfOnly (),
		Command < &VEXOBox2DBody::SetAngularDamping >( "setAngularDamping" ),
		Method < &VEXOBox2DBody::SetAngularVelocity >( "setAngularVelocity", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DBody::SetAwake >( "setAwake", true ).CheckSelfOnly (),
		Method < &VEXOBox2DBody::SetBullet >( "setBullet", true ).CheckSelfOnly (),
		Method < &VEXOBox2DBody::SetFixedRotation >( "setFixedRotation", true ).CheckSelfOnly (),
		Command < &VEXOBox2DBody::SetLinearDamping >( "setLinearDamping" ),
		Command < &VEXOBox2DBody::SetLinearVelocity >( "setLinearVelocity", 0.0f, 0.0f ).CheckSelfOnly (),
		Handler ( "setMassData", _setMassData ),
		Command < &VEXOBox2DBody::SetTransform >( "setTransform", 0.0f, 0.0f, 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DBody::SetBodyType >( "setType" ),
	};
};

//================================================================//
// VEXOBox2DBody
//================================================================//

//----------------------------------------------------------------//
VEXOBox2DFixture* VEXOBox2DBody::AddChain ( const TQVec2D* vertices, uint32_t count, bool closeChain, lua_State* L ) {

	// A loop needs three points to enclose anything, an open chain two. The check also keeps the
	// pair count in HasWeldedNeighbours from wrapping.
	if ( count < ( closeChain ? 3u : 2u )) {
		VEXOLog ( L, VEXOBox2DBody_InvalidVertexCount_D, ( int )count );
		return nullptr;
	}

	float unitsToMeters = this->GetUnitsToMeters ();
	std::vector < b2Vec2 > points ( count );
	for ( uint32_t i = 0; i < count; ++i ) {
		// One refused vertex drops the whole chain, since leaving it out would join its neighbours
		// by an edge the script never asked for.
		if ( !ToMeters ( "Vertex", vertices [ i ], unitsToMeters, points [ i ], L )) return nullptr;
	}
	// The distance is judged in metres, after conversion: points 1 unit apart at a factor of 0.004
	// lie within the library's usual slop of 0.005 m and are refused.
	if ( HasWeldedNeighbours ( points, closeChain )) {
		VEXOLog ( L, VEXOBox2DBody_InvalidVertexCount_D, ( int )count );
		return nullptr;
	}

	b2ChainShape chain;
	if ( closeChain ) {
		// The library adds the closing edge itself. A script that repeats its first vertex at the
		// end does not get this far, because the last and first points then coincide and count as
		// welded.
		chain.CreateLoop ( points.data (), ( int32 )count );
	}
	else {
		// Chain edges collide on both sides, so the ghost vertices at the
		// ends are the end points themselves.
		chain.CreateChain ( points.data (), ( int32 )count, points.front (), points.back ());
	}
	return this->AddFixture ( chain, L );
}

//----------------------------------------------------------------//
VEXOBox2DFixture* VEXOBox2DBody::AddCircle ( float x, float y, float radius, lua_State* L ) {

	// The library's bounds of a circle would be turned inside out.
	if ( !IsNotNegative ( "Circle radius", radius, L )) return nullptr;

	float unitsToMeters = this->GetUnitsToMeters ();
	b2CircleShape circle;
	// Both results go straight into the shape. After a refusal it may be half filled, but it is a
	// local that is simply dropped.
	if ( !VEXOBox2DWorld::ToMeters ( "Circle centre", x, y, unitsToMeters, circle.m_p, L ) ||
		!VEXOBox2DWorld::ToLibrary ( "Circle radius", radius, unitsToMeters, VEXOBox2DWorld::MAX_METERS, circle.m_radius, L )) return nullptr;
	return this->AddFixture ( circle, L );
}

//----------------------------------------------------------------//
VEXOBox2DFixture* VEXOBox2DBody::AddEdge ( const TQVec2D& from, const TQVec2D& to, lua_State* L ) {

	float unitsToMeters = this->GetUnitsToMeters ();
	b2Vec2 start, end;
	if ( !ToMeters ( "Vertex", from, unitsToMeters, start, L ) || !ToMeters ( "Vertex", to, unitsToMeters, end, L )) return nullptr;
	b2EdgeShape edge;
	// A two-sided edge has no ghost vertices and collides from both sides, as the open chains do.
	edge.SetTwoSided ( start, end );
	return this->AddFixture ( edge, L );
}

//----------------------------------------------------------------//
VEXOBox2DFixture* VEXOBox2DBody::AddFixture ( const b2Shape& shape, lua_State* L ) {

	// Asked before anything is allocated, so a refusal leaves nothing to release. The library does
	// not create fixtures while its world is locked.
	if ( this->IsLocked ( L )) return nullptr;

	// The library's defaults: friction 0.2, no restitution, density 0 (no
	// mass until a script sets a density and resets the mass), category 1.
	b2FixtureDef definition;
	// The definition only points at the shape, and the library clones it in CreateFixture. That is
	// why the callers can pass shapes that live on their own stack.
	definition.shape = &shape;

	VEXOBox2DFixture* fixture = new VEXOBox2DFixture ();
	// The wrapper is bound to its library fixture first, so the world adopts it complete. The body
	// keeps no pointer to the wrapper of its own.
	fixture->SetFixture ( this->mBody->CreateFixture ( &definition ));
	this->GetWorld ()->Adopt ( *fixture );
	return fixture;
}

//----------------------------------------------------------------//
VEXOBox2DFixture* VEXOBox2DBody::AddPolygon ( const TQVec2D* vertices, uint32_t count, lua_State* L ) {

	// Keeps the loop below inside the fixed array whoever the caller is; 10 vertices are cut to
	// the first 8.
	count = std::min < uint32_t >( count, b2_maxPolygonVertices );
	if ( count < 3 ) {
		VEXOLog ( L, VEXOBox2DBody_InvalidVertexCount_D, ( int )count );
		return nullptr;
	}

	float unitsToMeters = this->GetUnitsToMeters ();
	b2Vec2 points [ b2_maxPolygonVertices ];
	for ( uint32_t i = 0; i < count; ++i ) {
		if ( !ToMeters ( "Vertex", vertices [ i ], unitsToMeters, points [ i ], L )) return nullptr;
	}

	b2PolygonShape polygon;
	// Set builds a convex hull, so points inside the outline disappear, and points that nearly
	// coincide are merged. The result may have fewer vertices than were given.
	polygon.Set ( points, ( int32 )count );
	if ( !IsHullOf ( polygon, points, ( int32 )count )) {
		VEXOLog ( L, VEXOBox2DBody_InvalidVertexCount_D, ( int )count );
		return nullptr;
	}
	return this->AddFixture ( polygon, L );
}

//----------------------------------------------------------------//
VEXOBox2DFixture* VEXOBox2DBody::AddRect ( float xMin, float yMin, float xMax, float yMax, float radians, lua_State* L ) {

	// The half sizes below must not be negative: SetAsBox gives the sides fixed normals, which
	// would no longer match corners that had changed places.
	if ( xMin > xMax ) std::swap ( xMin, xMax );
	if ( yMin > yMax ) std::swap ( yMin, yMax );

	float unitsToMeters = this->GetUnitsToMeters ();
	b2Vec2 min, max;
	// Both corners are converted so that both are checked against the world's bounds; only min is
	// used afterwards.
	if ( !VEXOBox2DWorld::ToMeters ( "Corner", xMin, yMin, unitsToMeters, min, L ) ||
		!VEXOBox2DWorld::ToMeters ( "Corner", xMax, yMax, unitsToMeters, max, L )) return nullptr;
	// With x from 20 to 60 units and a factor of 0.05, the half width is 0.05 x 40 x 0.5 = 1 m.
	// min.x is 1 m, so the centre lies at 2 m, which is 40 units.
	float halfWidth = unitsToMeters * ( xMax - xMin ) * 0.5f;
	float halfHeight = unitsToMeters * ( yMax - yMin ) * 0.5f;
	b2Vec2 center ( min.x + halfWidth, min.y + halfHeight );

	b2PolygonShape box;
	// The angle turns the box about its own centre, not about the body's origin.
	box.SetAsBox ( halfWidth, halfHeight, center, radians );
	return this->AddFixture ( box, L );
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::ApplyAngularImpulse ( float impulse, lua_State* L ) {

	float physicsImpulse;
	if ( !ToTorque ( "Angular impulse", impulse, this->GetUnitsToMeters (), physicsImpulse, L )) return false;
	// An impulse changes the spin at once, whereas ApplyTorque adds to a sum that acts during the
	// next step. The library ignores both on bodies that are not dynamic.
	this->mBody->ApplyAngularImpulse ( physicsImpulse, true );
	return true;
}

//----------------------------------------------------------------//
// The body's own attributes apart, so that the matrix its props read every
// step passes through here without their set-up.
bool VEXOBox2DBody::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	uint32_t index = VEXOAttrOp::IndexOf ( attrID );
	// The class has to match as well as the index, because an index only identifies an attribute
	// within its class. Everything else, and these three too while there is no library body, goes
	// to the base class.
	bool own = ( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOTransform >::GetID ()) &&
		(( index == VEXOTransform::ATTR_X_LOC ) || ( index == VEXOTransform::ATTR_Y_LOC ) || ( index == VEXOTransform::ATTR_Z_ROT ));
	if ( own && this->mBody ) {
		return this->ApplyBodyAttrOp ( index, attrOp, op );
	}
	return VEXOTransformBase::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::ApplyBodyAttrOp ( uint32_t index, VEXOAttrOp& attrOp, uint32_t op ) {

	float unitsToMeters = this->GetUnitsToMeters ();
	b2Vec2 position = this->mBody->GetPosition ();
	float angle = this->mBody->GetAngle ();

	// Starts from the body's present value in script units, so a read returns it and an ADD has
	// something to add to.
	float value = ( index == VEXOTransform::ATTR_X_LOC ) ? position.x / unitsToMeters :
		( index == VEXOTransform::ATTR_Y_LOC ) ? position.y / unitsToMeters : angle * VEXOBox2DWorld::RAD_TO_DEG;
	// Apply works on value in place. For a body at 2 m with a factor of 0.1, value is 20; adding 5
	// makes it 25, which is written back below as 2.5 m.
	attrOp.Apply ( value, op, VEXOAttrOp::ATTR_READ_WRITE );
	// Reads end here, so they never move the library body. True tells the caller that the
	// attribute was dealt with, even when a value is ignored further down.
	if (( op != VEXOAttrOp::SET ) && ( op != VEXOAttrOp::ADD )) return true;
	// A NaN body would poison every body it comes near, and so would one
	// beyond the world's bounds. Nothing is logged: a link or a curve may
	// bring the value at every step.
	if ( !std::isfinite ( value )) return true;
	bool isLoc = index != VEXOTransform::ATTR_Z_ROT;
	// The product is taken in double, so a huge value is compared before it is narrowed to float.
	// Rotations have no such bound and only need to be finite.
	if ( isLoc && !( fabs (( double )value * unitsToMeters ) <= VEXOBox2DWorld::MAX_METERS )) return true;

	// Only one component is replaced; the others keep what was read from the body above. The
	// default case is the rotation, since ApplyAttrOp lets just three indexes through.
	switch ( index ) {
		case VEXOTransform::ATTR_X_LOC:	position.x = value * unitsToMeters; break;
		case VEXOTransform::ATTR_Y_LOC:	position.y = value * unitsToMeters; break;
		default:						angle = value * VEXOBox2DWorld::DEG_TO_RAD; break;
	}
	this->mBody->SetTransform ( position, angle );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::ApplyForce ( float forceX, float forceY, float x, float y, lua_State* L ) {

	b2Vec2 force, point;
	if ( !ToForceAt ( "Force", forceX, forceY, x, y, this->GetUnitsToMeters (), force, point, L )) return false;
	// Forces add up until the library's step uses them, so a lasting push has to be applied again
	// for each step.
	this->mBody->ApplyForce ( force, point, true );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::ApplyLinearImpulse ( float impulseX, float impulseY, float x, float y, lua_State* L ) {

	b2Vec2 impulse, point;
	if ( !ToForceAt ( "Impulse", impulseX, impulseY, x, y, this->GetUnitsToMeters (), impulse, point, L )) return false;
	// The velocity changes at once, and a point away from the centre of mass changes the spin as
	// well.
	this->mBody->ApplyLinearImpulse ( impulse, point, true );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::ApplyTorque ( float torque, lua_State* L ) {

	float physicsTorque;
	if ( !ToTorque ( "Torque", torque, this->GetUnitsToMeters (), physicsTorque, L )) return false;
	this->mBody->ApplyTorque ( physicsTorque, true );
	return true;
}

//----------------------------------------------------------------//
// The library reports the body's fixtures and joints to the world as it
// goes. Gear joints coupling the body's joints go first: the library would
// leave them reading joints it destroyed.
void VEXOBox2DBody::Destroy () {

	// Destroy may run more than once: the pointer is cleared at the end, so a later call, such as
	// the destructor's, does nothing.
	if ( this->mBody ) {
		VEXOBox2DWorld* world = this->GetWorld ();
		// The joints are gathered before any gear goes, because destroying a gear joint attached
		// to this body unlinks its edge from the very list being walked. Gears themselves are left
		// out, so the vector never holds a pointer that the second loop has made stale.
		std::vector < b2Joint* > joints;
		for ( b2JointEdge* edge = this->mBody->GetJointList (); edge; edge = edge->next ) {
			if ( edge->joint->GetType () != e_gearJoint ) {
				joints.push_back ( edge->joint );
			}
		}
		for ( b2Joint* joint : joints ) {
			world->DestroyGearsOf ( *joint );
		}
		world->GetPhysicsWorld ().DestroyBody ( this->mBody );
		this->mBody = nullptr;
	}
}

//----------------------------------------------------------------//
float VEXOBox2DBody::GetAngle () const {
	// The library's angle is not wrapped to one turn: a body that has turned twice around reports
	// 720, not 0.
	return this->mBody->GetAngle () * VEXOBox2DWorld::RAD_TO_DEG;
}

//----------------------------------------------------------------//
float VEXOBox2DBody::GetAngularVelocity () const {
	return this->mBody->GetAngularVelocity () * VEXOBox2DWorld::RAD_TO_DEG;
}

//----------------------------------------------------------------//
float VEXOBox2DBody::GetInertia () const {

	float unitsToMeters = this->GetUnitsToMeters ();
	// Undoes the squared factor of SetMassData: at 0.1, a library inertia of 5 reads as 500.
	return this->mBody->GetInertia () / ( unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DBody::GetLinearVelocity () const {
	// Seconds are the same on both sides, so a velocity converts like a length, into units per
	// second.
	return ToUnits ( this->mBody->GetLinearVelocity (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DBody::GetLocalCenter () const {
	return ToUnits ( this->mBody->GetLocalCenter (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DBody::GetPosition () const {
	return ToUnits ( this->mBody->GetPosition (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DBody::GetWorldCenter () const {
	// Unlike GetPosition, which gives the body's origin, this moves with the mass distribution. A
	// force applied at this point pushes the body without turning it.
	return ToUnits ( this->mBody->GetWorldCenter (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::IsLocked ( lua_State* L ) {
	return this->GetWorld ()->IsLocked ( L );
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::IsBodyType ( uint32_t type, lua_State* L ) {

	// The type is unsigned and STATIC is 0, so one upper bound covers the whole range.
	if ( type <= DYNAMIC ) return true;
	VEXOLog ( L, VEXOBox2D_InvalidValue_SFS, "Body type", ( double )type, "it must be STATIC 0, KINEMATIC 1 or DYNAMIC 2" );
	return false;
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::IsLuaReady ( lua_State* L ) const {

	// Most members use mBody without checking it, so this has to hold before a script call reaches
	// them.
	if ( this->mBody ) return true;
	VEXOLog ( L, VEXOBox2DBody_MissingInstance );
	return false;
}

//----------------------------------------------------------------//
void VEXOBox2DBody::OnNodeUpdate () {

	// Once the library body is gone, the node keeps its last matrix.
	if ( !this->mBody ) return;

	const b2Transform& transform = this->mBody->GetTransform ();
	float unitsToMeters = this->GetUnitsToMeters ();
	// The library already stores the cosine and sine of the angle, so no trigonometry is needed
	// here.
	float c = transform.q.c;
	float s = transform.q.s;
	float x = transform.p.x / unitsToMeters;
	float y = transform.p.y / unitsToMeters;

	// Only the x-y rotation and the translation ever change; the rest stays identity.
	float* m = this->mLocalToWorldMtx.m;
	// The matrix is stored as columns of three: the x axis starts at 0, the y axis at 3 and the
	// translation at 9. At 90 degrees c is 0 and s is 1, so the x axis becomes (0, 1) and the y
	// axis (-1, 0).
	m [ 0 ] = c;
	m [ 1 ] = s;
	m [ 3 ] = -s;
	m [ 4 ] = c;
	m [ 9 ] = x;
	m [ 10 ] = y;

	// Most bodies' inverses are never read: it waits until one is.
	this->RigidLocalToWorldChanged ();
}

//----------------------------------------------------------------//
void VEXOBox2DBody::ScheduleDestruction () {

	// A body without a world has no queue to join, so the call does nothing. Otherwise the library
	// body stays bound until the world carries out the destruction.
	if ( this->GetWorld ()) {
		this->GetWorld ()->ScheduleDestruction ( *this );
	}
}

//----------------------------------------------------------------//
// Turning a body off ends its contacts, which reports them to the handlers.
bool VEXOBox2DBody::SetActive ( bool active, lua_State* L ) {

	if ( this->IsLocked ( L )) return false;
	// Contact handlers can run inside SetEnabled, so the call goes through the world instead of
	// straight to the library. The lambda refers to the parameter on this stack frame and must
	// finish before the method returns.
	this->GetWorld ()->RunLocked ([ & ]() { this->mBody->SetEnabled ( active ); });
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::SetAngularDamping ( float damping, lua_State* L ) {

	if ( !IsNotNegative ( "Angular damping", damping, L )) return false;
	this->mBody->SetAngularDamping ( damping );
	return true;
}

//----------------------------------------------------------------//
void VEXOBox2DBody::SetAngularVelocity ( float degreesPerSecond ) {
	this->mBody->SetAngularVelocity ( degreesPerSecond * VEXOBox2DWorld::DEG_TO_RAD );
}

//----------------------------------------------------------------//
void VEXOBox2DBody::SetBody ( b2Body* body ) {

	this->mBody = body;
	if ( body ) {
		// FromPhysics casts this number straight back to VEXOBox2DBody. The class has several
		// bases, so the pointer stored must be of exactly this type; one to a base could have a
		// different address.
		body->GetUserData ().pointer = reinterpret_cast < uintptr_t >( this );
	}
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::SetLinearDamping ( float damping, lua_State* L ) {

	if ( !IsNotNegative ( "Linear damping", damping, L )) return false;
	this->mBody->SetLinearDamping ( damping );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::SetLinearVelocity ( float x, float y, lua_State* L ) {

	b2Vec2 velocity;
	if ( !VEXOBox2DWorld::ToMeters ( "Velocity", x, y, this->GetUnitsToMeters (), velocity, L )) return false;
	// The library wakes the body for any velocity other than zero and ignores the call on a static
	// body.
	this->mBody->SetLinearVelocity ( velocity );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::SetMassData ( float mass, float inertia, float centerX, float centerY, lua_State* L ) {

	if ( this->IsLocked ( L )) return false;

	// The library keeps the inertia about the centre of mass, the given
	// one less mass x |centre|^2, and divides by it: it must stay above 0
	// wherever the library uses it (a dynamic body turning freely, an
	// inertia above 0; a mass of 0 or less weighs 1).
	float centerSquared = centerX * centerX + centerY * centerY;
	float weighed = ( mass > 0.0f ) ? mass : 1.0f;
	bool turns = ( this->mBody->GetType () == b2_dynamicBody ) && !this->mBody->IsFixedRotation () && ( inertia > 0.0f );
	// With mass 2 and centre (3, 4) the product is 2 x 25 = 50: an inertia of 50 is refused, while
	// 60 leaves 10 about the centre of mass. The negated comparison also refuses a centre that is
	// NaN.
	if ( turns && !( inertia > weighed * centerSquared )) {
		VEXOLog ( L, VEXOBox2D_InvalidValue_SFS, "Inertia", ( double )inertia, "about the body's origin it must exceed mass x |centre|^2, leaving some about the centre of mass" );
		return false;
	}

	float unitsToMeters = this->GetUnitsToMeters ();
	b2MassData massData;
	if ( !ToTorque ( "Inertia", inertia, unitsToMeters, massData.I, L ) ||
		!VEXOBox2DWorld::ToMeters ( "Centre", centerX, centerY, unitsToMeters, massData.center, L )) return false;
	// Mass holds no length, so it is the one value that passes without conversion.
	massData.mass = mass;
	this->mBody->SetMassData ( &massData );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DBody::SetTransform ( float x, float y, float degrees, lua_State* L ) {

	if ( this->IsLocked ( L )) return false;

	b2Vec2 position;
	if ( !VEXOBox2DWorld::ToMeters ( "Position", x, y, this->GetUnitsToMeters (), position, L )) return false;
	this->mBody->SetTransform ( position, degrees * VEXOBox2DWorld::DEG_TO_RAD );
	// Scripts can move the body between steps, so the node is told to fetch its matrix again;
	// otherwise props attached to it would stay at the old place until a later update.
	this->ScheduleUpdate ();
	return true;
}

//----------------------------------------------------------------//
// A new type ends the body's contacts, which reports them to the handlers.
bool VEXOBox2DBody::SetBodyType ( uint32_t type, lua_State* L ) {

	// The lock is asked about first, so a locked world logs only that, even if the type is wrong
	// too.
	if ( this->IsLocked ( L ) || !IsBodyType ( type, L )) return false;
	// First: what the handlers destroy goes before this returns.
	this->ScheduleUpdate ();
	// The cast relies on the range check above, as the type goes to the library unchanged.
	this->GetWorld ()->RunLocked ([ & ]() { this->mBody->SetType (( b2BodyType )type ); });
	return true;
}

//----------------------------------------------------------------//
VEXOBox2DBody::VEXOBox2DBody () {

	// A new object has no library body yet. Until SetBody binds one, IsLuaReady refuses script
	// calls and OnNodeUpdate leaves the matrix alone.
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBox2DBody::~VEXOBox2DBody () {

	// Destroy reaches the library through the world, so a body that is still bound must be deleted
	// while its world exists.
	this->Destroy ();
}
