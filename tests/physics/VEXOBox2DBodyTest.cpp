// Bodies and fixtures in script units: motion and mass conversions, shapes
// made from units, what the library cannot hold refused with a message,
// densities, and nodes that follow a body through the node graph.
#include "PhysicsFixture.h"

#include "sim/VEXOTransform.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <vector>

namespace {

// Checks the body and fixture wrappers from both sides: a value goes in through the wrapper in
// units and degrees, is read from the library object in meters and radians, and often comes back
// through the wrapper. The units factor is set before a body is added, so positions and shapes are
// converted with it from the start. Refused calls return null or false, and the tests then count
// the log messages and look for changes in the library object. The later tests step the simulation
// to see nodes follow a body, and move a body through its transform attributes.
const char* const VERTEX_COUNT = "BOX2D ERROR: Vertex count";

//----------------------------------------------------------------//
TQVec2D Vec ( float x, float y ) {
	TQVec2D vec;
	vec.Init ( x, y );
	return vec;
}

//----------------------------------------------------------------//
std::vector < TQVec2D > Points ( std::initializer_list < float > numbers ) {
	std::vector < TQVec2D > points;
	// Two numbers make one point, so the list must hold an even count: { 0, 0, 5, 0, 5, 5 } gives
	// three points.
	for ( auto it = numbers.begin (); it != numbers.end (); it += 2 ) {
		points.push_back ( Vec ( it [ 0 ], it [ 1 ]));
	}
	return points;
}

} // namespace

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, BodyMotionConvertsUnitsAndDegrees ) {

	// The factor multiplies lengths on the way in and divides them on the way out: x = 10 becomes
	// 20 m and reads back as 10.
	ASSERT_TRUE ( this->mWorld->SetUnitsToMeters ( 2.0f, nullptr ));
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC, 10.0f, 4.0f );
	b2Body& physics = *body->GetBody ();
	EXPECT_FLOAT_EQ ( physics.GetPosition ().x, 20.0f );
	EXPECT_FLOAT_EQ ( physics.GetPosition ().y, 8.0f );
	EXPECT_FLOAT_EQ ( body->GetPosition ().mX, 10.0f );
	EXPECT_FLOAT_EQ ( body->GetPosition ().mY, 4.0f );

	body->SetLinearVelocity ( 3.0f, 4.0f, nullptr );
	EXPECT_FLOAT_EQ ( physics.GetLinearVelocity ().x, 6.0f );
	EXPECT_FLOAT_EQ ( body->GetLinearVelocity ().mY, 4.0f );

	body->SetAngularVelocity ( 90.0f );
	// Angles are converted between degrees and radians only; the factor of 2 must not touch them.
	EXPECT_NEAR ( physics.GetAngularVelocity (), b2_pi / 2.0f, 1e-6f );
	EXPECT_NEAR ( body->GetAngularVelocity (), 90.0f, 1e-4f );

	ASSERT_TRUE ( body->SetTransform ( 1.0f, 2.0f, 30.0f, nullptr ));
	EXPECT_FLOAT_EQ ( physics.GetPosition ().x, 2.0f );
	EXPECT_FLOAT_EQ ( physics.GetPosition ().y, 4.0f );
	EXPECT_NEAR ( physics.GetAngle (), b2_pi / 6.0f, 1e-6f );
	EXPECT_NEAR ( body->GetAngle (), 30.0f, 1e-4f );
	// The body has no fixtures, so its centre of mass is its origin, at x = 1 unit or 2 m.
	EXPECT_FLOAT_EQ ( body->GetWorldCenter ().mX, 1.0f );
}

//----------------------------------------------------------------//
// Inertia reads back as it was set at any factor, and setting only the mass
// (the rest read back first) leaves inertia and centre as they were.
TEST_F ( PhysicsFixture, MassDataRoundTripsInUnits ) {

	for ( float unitsToMeters : { 1.0f, 2.0f }) {
		VEXOBox2DWorld* world = this->Make < VEXOBox2DWorld >();
		world->SetUnitsToMeters ( unitsToMeters, nullptr );
		VEXOBox2DBody* body = world->AddBody ( VEXOBox2DBody::DYNAMIC, 0.0f, 0.0f, nullptr );

		// Inertia is taken about the body's origin, so it must exceed mass x |centre|^2. Here
		// |centre|^2 is 1 + 0.25 = 1.25, and 3 - 2 x 1.25 leaves 0.5.
		ASSERT_TRUE ( body->SetMassData ( 2.0f, 3.0f, 1.0f, 0.5f, nullptr ));
		EXPECT_FLOAT_EQ ( body->GetMass (), 2.0f );
		EXPECT_FLOAT_EQ ( body->GetInertia (), 3.0f ) << unitsToMeters;
		// Inertia is mass times length squared, so it scales with the square of the factor: 3
		// becomes 12 at factor 2, while the mass stays 2.
		EXPECT_FLOAT_EQ ( body->GetBody ()->GetInertia (), 3.0f * unitsToMeters * unitsToMeters );
		EXPECT_FLOAT_EQ ( body->GetLocalCenter ().mX, 1.0f );
		EXPECT_FLOAT_EQ ( body->GetLocalCenter ().mY, 0.5f );

		// 2.25 x |centre|^2 leaves inertia about the centre of mass; 4 would not.
		EXPECT_FALSE ( body->SetMassData ( 4.0f, body->GetInertia (), body->GetLocalCenter ().mX, body->GetLocalCenter ().mY, nullptr ));
		// A mass of 4 would need more than 4 x 1.25 = 5, while 2.25 needs 2.8125 of the 3. The
		// arguments are read back after the refused call, so this also relies on that call having
		// changed nothing.
		ASSERT_TRUE ( body->SetMassData ( 2.25f, body->GetInertia (), body->GetLocalCenter ().mX, body->GetLocalCenter ().mY, nullptr ));
		EXPECT_FLOAT_EQ ( body->GetMass (), 2.25f );
		// The library stores inertia about the centre of mass and adds mass x |centre|^2 again
		// when asked, so rounding can leave the result slightly off 3.
		EXPECT_NEAR ( body->GetInertia (), 3.0f, 1e-5f ) << unitsToMeters;
		EXPECT_FLOAT_EQ ( body->GetLocalCenter ().mX, 1.0f );
	}
}

//----------------------------------------------------------------//
// Impulses and forces scale with the factor like the values they change, so
// what a body does in units does not depend on it.
TEST_F ( PhysicsFixture, ImpulsesAndTorquesGiveTheSameMotionInUnitsAtEveryFactor ) {

	for ( float unitsToMeters : { 1.0f, 2.0f }) {
		VEXOBox2DWorld* world = this->Make < VEXOBox2DWorld >();
		world->SetUnitsToMeters ( unitsToMeters, nullptr );
		VEXOBox2DBody* body = world->AddBody ( VEXOBox2DBody::DYNAMIC, 0.0f, 0.0f, nullptr );
		// With the centre of mass at the origin, an impulse at (0, 0) moves the body without
		// turning it.
		body->SetMassData ( 2.0f, 4.0f, 0.0f, 0.0f, nullptr );
		// Put to sleep first, so that the check after the impulse shows that the impulse woke it.
		body->SetAwake ( false );

		body->ApplyLinearImpulse ( 6.0f, 0.0f, 0.0f, 0.0f, nullptr );
		EXPECT_TRUE ( body->IsAwake ()) << "an impulse wakes the body";
		// Impulse over mass: 6 / 2 = 3 units per second. At factor 2 the velocity doubles in
		// meters, so the impulse has to double as well.
		EXPECT_NEAR ( body->GetLinearVelocity ().mX, 3.0f, 1e-5f ) << unitsToMeters;
		body->ApplyAngularImpulse ( 2.0f, nullptr );
		// 2 over an inertia of 4 is 0.5 radians per second, about 28.6 degrees. Inertia grows
		// fourfold at factor 2, and the angular impulse must grow with it.
		EXPECT_NEAR ( body->GetAngularVelocity (), 0.5f * 57.29578f, 1e-3f ) << unitsToMeters;

		// A force off the origin's line turns the body as well.
		body->SetLinearVelocity ( 0.0f, 0.0f, nullptr );
		// Both velocities are cleared so that the step below shows the force and torque alone.
		body->SetAngularVelocity ( 0.0f );
		body->ApplyForce ( 0.0f, 4.0f, 1.0f, 0.0f, nullptr );
		body->ApplyTorque ( 4.0f, nullptr );
		// Forces act only during a step, unlike the impulses above. The library world is stepped
		// directly, and the expected figures have no gravity in them.
		world->GetPhysicsWorld ().Step ( STEP, 8, 3 );
		EXPECT_NEAR ( body->GetLinearVelocity ().mY, STEP * 4.0f / 2.0f, 1e-5f ) << unitsToMeters;
		// The force of 4 at an arm of 1 adds a torque of 4 to the 4 applied: 8 / 4 = 2 radians per
		// second squared, over one step about 1.9 degrees per second.
		EXPECT_NEAR ( body->GetAngularVelocity (), STEP * ( 4.0f + 4.0f ) / 4.0f * 57.29578f, 1e-3f ) << unitsToMeters;
	}
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, FixturesAreMadeFromShapesInUnits ) {

	ASSERT_TRUE ( this->mWorld->SetUnitsToMeters ( 2.0f, nullptr ));
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::STATIC );

	VEXOBox2DFixture* circle = body->AddCircle ( 1.0f, 2.0f, 3.0f, nullptr );
	ASSERT_TRUE ( circle );
	const b2CircleShape& circleShape = *static_cast < const b2CircleShape* >( circle->GetFixture ()->GetShape ());
	EXPECT_FLOAT_EQ ( circleShape.m_p.x, 2.0f );
	EXPECT_FLOAT_EQ ( circleShape.m_p.y, 4.0f );
	// The radius is a length like the centre and doubles with it, from 3 units to 6 m.
	EXPECT_FLOAT_EQ ( circleShape.m_radius, 6.0f );
	// Nothing was set on the fixture, so these are the library's defaults: friction 0.2, density
	// 0, category 1 and a mask that collides with every category.
	EXPECT_FLOAT_EQ ( circle->GetFixture ()->GetFriction (), 0.2f );
	EXPECT_FLOAT_EQ ( circle->GetFixture ()->GetDensity (), 0.0f );
	EXPECT_EQ ( circle->GetFixture ()->GetFilterData ().categoryBits, 1 );
	EXPECT_EQ ( circle->GetFixture ()->GetFilterData ().maskBits, 0xFFFF );

	// Corners in either order make the same box.
	for ( bool backwards : { false, true }) {
		VEXOBox2DFixture* rect = backwards ?
			body->AddRect ( 10.0f, 10.0f, -10.0f, 6.0f, 0.0f, nullptr ) :
			body->AddRect ( -10.0f, 6.0f, 10.0f, 10.0f, 0.0f, nullptr );
		ASSERT_TRUE ( rect );
		const b2PolygonShape& box = *static_cast < const b2PolygonShape* >( rect->GetFixture ()->GetShape ());
		EXPECT_EQ ( box.m_count, 4 );
		// Vertex 0 is the low corner and vertex 2 the one opposite, whichever corner was passed
		// first: (-10, 6) and (10, 10) in units, doubled to meters.
		EXPECT_FLOAT_EQ ( box.m_vertices [ 0 ].x, -20.0f ) << backwards;
		EXPECT_FLOAT_EQ ( box.m_vertices [ 0 ].y, 12.0f ) << backwards;
		EXPECT_FLOAT_EQ ( box.m_vertices [ 2 ].x, 20.0f ) << backwards;
		EXPECT_FLOAT_EQ ( box.m_vertices [ 2 ].y, 20.0f ) << backwards;
	}

	// Eight is the most vertices a library polygon holds, so this is the largest that can be
	// accepted.
	std::vector < TQVec2D > octagon;
	for ( int i = 0; i < 8; ++i ) {
		octagon.push_back ( Vec ( cosf ( i * b2_pi / 4.0f ), sinf ( i * b2_pi / 4.0f )));
	}
	VEXOBox2DFixture* polygon = body->AddPolygon ( octagon.data (), 8, nullptr );
	ASSERT_TRUE ( polygon );
	EXPECT_EQ ( static_cast < const b2PolygonShape* >( polygon->GetFixture ()->GetShape ())->m_count, 8 );

	VEXOBox2DFixture* edge = body->AddEdge ( Vec ( 0.0f, 0.0f ), Vec ( 5.0f, 0.0f ), nullptr );
	ASSERT_TRUE ( edge );
	const b2EdgeShape& edgeShape = *static_cast < const b2EdgeShape* >( edge->GetFixture ()->GetShape ());
	// A one-sided edge would let bodies through from behind; this one must stop them from both
	// sides.
	EXPECT_FALSE ( edgeShape.m_oneSided );
	EXPECT_FLOAT_EQ ( edgeShape.m_vertex2.x, 10.0f );

	std::vector < TQVec2D > path = Points ({ 0, 0, 5, 0, 5, 5 });
	VEXOBox2DFixture* chain = body->AddChain ( path.data (), 3, false, nullptr );
	VEXOBox2DFixture* loop = body->AddChain ( path.data (), 3, true, nullptr );
	ASSERT_TRUE ( chain && loop );
	// A chain's children are its segments: three points make two when open, and three when the
	// loop closes back to the first point.
	EXPECT_EQ ( chain->GetFixture ()->GetShape ()->GetChildCount (), 2 );
	EXPECT_EQ ( loop->GetFixture ()->GetShape ()->GetChildCount (), 3 );
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
// The library would make a 2 m box of a degenerate polygon and assert on a
// chain with welded points; the engine makes nothing and says why.
TEST_F ( PhysicsFixture, ShapesTheLibraryCannotHoldAreRefused ) {

	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC );
	// The chain flag picks AddChain over AddPolygon, and loop is read only for chains. Points such
	// as 1 and 1.001 are close enough to count as one.
	struct Case { const char* what; std::vector < TQVec2D > points; bool chain, loop; };
	const Case cases [] = {
		{ "a polygon of two points", Points ({ 0, 0, 1, 1 }), false, false },
		{ "a polygon of three points on a line", Points ({ 0, 0, 1, 1, 2, 2 }), false, false },
		{ "a polygon whose points weld to two", Points ({ 0, 0, 1, 0, 1.001f, 0 }), false, false },
		{ "a polygon of one point four times", Points ({ 1, 1, 1, 1, 1, 1, 1, 1 }), false, false },
		{ "a chain of one point", Points ({ 0, 0 }), true, false },
		{ "a chain with two points a hair apart", Points ({ 0, 0, 1, 0, 1.001f, 0, 2, 0 }), true, false },
		{ "a loop of two points", Points ({ 0, 0, 1, 0 }), true, true },
		{ "a loop that repeats its first point", Points ({ 0, 0, 1, 0, 1, 1, 0, 0 }), true, true },
	};
	for ( const Case& c : cases ) {
		uint32_t count = ( uint32_t )c.points.size ();
		VEXOBox2DFixture* fixture = c.chain ?
			body->AddChain ( c.points.data (), count, c.loop, nullptr ) :
			body->AddPolygon ( c.points.data (), count, nullptr );
		EXPECT_FALSE ( fixture ) << c.what;
		// Reading the log also empties it, so each case counts only its own message and must log
		// exactly one.
		EXPECT_EQ ( this->CountInLog ( VERTEX_COUNT ), 1 ) << c.what;
	}
	// None of the refusals may leave a half-made fixture on the body.
	EXPECT_EQ ( body->GetBody ()->GetFixtureList (), nullptr );

	// A near line that still has an area is a polygon.
	std::vector < TQVec2D > thin = Points ({ 0, 0, 1, 0, 0.5f, 0.01f });
	// The triangle has a base of 1 and a height of 0.01, so its area is 0.005: small, but enough
	// to be kept.
	EXPECT_TRUE ( body->AddPolygon ( thin.data (), 3, nullptr ));
	// A polygon that happens to be the library's own 2 m box is kept.
	std::vector < TQVec2D > box = Points ({ -1, -1, 1, -1, 1, 1, -1, 1 });
	// The library falls back on this same box for degenerate input, so a check has to look at the
	// points given, not at the shape that comes out.
	EXPECT_TRUE ( body->AddPolygon ( box.data (), 4, nullptr ));
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, DensityIsPerSquareUnitAndTakesEffectAtTheMassReset ) {

	ASSERT_TRUE ( this->mWorld->SetUnitsToMeters ( 2.0f, nullptr ));
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC );
	VEXOBox2DFixture* box = body->AddRect ( 0.0f, 0.0f, 2.0f, 2.0f, 0.0f, nullptr );
	ASSERT_TRUE ( box->SetDensity ( 1.0f, nullptr ));
	// A unit is 2 m long, so a square unit is 4 square meters and density 1 becomes 0.25. The box
	// covers 16 square meters, which gives the mass of 4 below.
	EXPECT_FLOAT_EQ ( box->GetFixture ()->GetDensity (), 0.25f );
	// The fixture was added at density 0, and a dynamic body without mass weighs 1.
	EXPECT_FLOAT_EQ ( body->GetMass (), 1.0f ) << "unchanged until the reset";
	body->ResetMassData ();
	EXPECT_FLOAT_EQ ( body->GetMass (), 4.0f ) << "4 square units at 1 per square unit";

	// A flat box or a line has no area to divide a mass by.
	VEXOBox2DFixture* flat = body->AddRect ( 0.0f, 0.0f, 5.0f, 0.0f, 0.0f, nullptr );
	ASSERT_TRUE ( flat );
	// Density 0 asks for no mass, so it is accepted even for a shape without area.
	EXPECT_TRUE ( flat->SetDensity ( 0.0f, nullptr ));
	// NaN is tried because it compares false with everything, so a plain test for a negative
	// density would let it pass.
	for ( float density : { 1.0f, -1.0f, std::nanf ( "" )}) {
		EXPECT_FALSE ( flat->SetDensity ( density, nullptr )) << density;
	}
	EXPECT_FALSE ( box->SetDensity ( -1.0f, nullptr ));
	// Three refusals for the flat box and one for the square one; the accepted density of 0 logs
	// nothing.
	EXPECT_EQ ( this->CountInLog ( "BOX2D ERROR: Density" ), 4 );
	EXPECT_FLOAT_EQ ( flat->GetFixture ()->GetDensity (), 0.0f );
	EXPECT_FLOAT_EQ ( box->GetFixture ()->GetDensity (), 0.25f );
	// The flat box is still on the body and must add nothing to the mass. A division by its zero
	// area would show up as a centre that is not finite.
	body->ResetMassData ();
	EXPECT_FLOAT_EQ ( body->GetMass (), 4.0f );
	EXPECT_TRUE ( std::isfinite ( body->GetWorldCenter ().mX ));
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, FiltersAreCutToTheLibrarysWidths ) {

	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC );
	VEXOBox2DFixture* fixture = body->AddCircle ( 0.0f, 0.0f, 1.0f, nullptr );
	// The library keeps category and mask as unsigned 16-bit values and the group as a signed one.
	// These all fit, so they must arrive unchanged, the group with its minus sign.
	fixture->SetFilter ( 4, 0xFFFF, -3 );
	const b2Filter& filter = fixture->GetFixture ()->GetFilterData ();
	EXPECT_EQ ( filter.categoryBits, 4 );
	EXPECT_EQ ( filter.maskBits, 0xFFFF );
	EXPECT_EQ ( filter.groupIndex, -3 );
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, BodyTypesAboveDynamicAreRefused ) {

	EXPECT_FALSE ( this->AddBody ( 3 ));
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC );
	EXPECT_FALSE ( body->SetBodyType ( 3, nullptr ));
	// One message comes from adding a body and one from changing its type: both paths check the
	// type.
	EXPECT_EQ ( this->CountInLog ( "BOX2D ERROR: Body type 3 is invalid" ), 2 );
	EXPECT_EQ ( body->GetBody ()->GetType (), b2_dynamicBody );

	ASSERT_TRUE ( body->SetBodyType ( VEXOBox2DBody::KINEMATIC, nullptr ));
	EXPECT_EQ ( body->GetBody ()->GetType (), b2_kinematicBody );
	// In the library only dynamic bodies have mass, so changing the type drops it to 0.
	EXPECT_FLOAT_EQ ( body->GetMass (), 0.0f );
}

//----------------------------------------------------------------//
// A child transform follows the body it is parented to in the same node
// pass; a static body's child is placed without any step.
TEST_F ( PhysicsFixture, NodesParentedToABodyFollowIt ) {

	VEXOBox2DBody* ground = this->AddBody ( VEXOBox2DBody::STATIC, 0.0f, -50.0f );
	VEXOTransform* marker = this->Make < VEXOTransform >();
	marker->SetParent ( ground );
	// The world has not been started, so the marker can get its place only from the node pass.
	this->Step ( STEP );
	// Elements 9 and 10 of the matrix hold the x and y of its translation.
	EXPECT_FLOAT_EQ ( marker->GetLocalToWorldMtx ().m [ 10 ], -50.0f );

	this->mWorld->SetGravity ( 0.0f, -10.0f, nullptr );
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC, 5.0f, 0.0f );
	// 90 degrees per second over 20 steps is about 30 degrees, enough to tell a turned offset from
	// one that is only moved.
	body->SetAngularVelocity ( 90.0f );
	VEXOTransform* child = this->Make < VEXOTransform >();
	child->SetLoc ( 1.0f, 0.0f, 0.0f );
	child->SetParent ( body );

	this->mWorld->Start ();
	for ( int i = 0; i < 20; ++i ) {
		this->Step ( STEP );
	}
	TQVec2D position = body->GetPosition ();
	float radians = body->GetAngle () * 0.017453292f;
	const float* m = child->GetLocalToWorldMtx ().m;
	// The child's offset (1, 0) turned by the body's angle is (cos, sin). By the end the body
	// falls at about 3.3 units per second, so a child one step behind would be off by some 0.05,
	// far beyond the tolerance.
	EXPECT_NEAR ( m [ 9 ], position.mX + cosf ( radians ), 1e-4f );
	EXPECT_NEAR ( m [ 10 ], position.mY + sinf ( radians ), 1e-4f );
	// Shows that the body did fall; a world that never ran would pass the checks above as well.
	EXPECT_LT ( position.mY, 0.0f );
	EXPECT_NEAR ( child->GetWorldRot (), body->GetAngle (), 1e-3f );

	TQAffine3D product;
	product.Multiply ( body->GetWorldToLocalMtx (), body->GetLocalToWorldMtx ());
	TQAffine3D identity;
	identity.Ident ();
	// The twelve elements are three axes and a translation, so both the turn and the offset have
	// to cancel out.
	for ( int i = 0; i < 12; ++i ) {
		EXPECT_NEAR ( product.m [ i ], identity.m [ i ], 1e-5f ) << "the world-to-local matrix undoes the body's, element " << i;
	}
}

//----------------------------------------------------------------//
// The location and z rotation attributes read and move the library body.
TEST_F ( PhysicsFixture, TransformAttributesReadAndMoveTheBody ) {

	ASSERT_TRUE ( this->mWorld->SetUnitsToMeters ( 2.0f, nullptr ));
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC, 3.0f, 4.0f );
	ASSERT_TRUE ( body->SetTransform ( 3.0f, 4.0f, 30.0f, nullptr ));
	uint32_t transform = TQTypeID < VEXOTransform >::GetID ();
	// The IDs are packed with the transform's type, not the body's: the body answers to the
	// attributes of a plain transform.
	uint32_t xLoc = VEXOAttrOp::PackID ( transform, VEXOTransform::ATTR_X_LOC );
	uint32_t zRot = VEXOAttrOp::PackID ( transform, VEXOTransform::ATTR_Z_ROT );

	EXPECT_FLOAT_EQ ( body->GetAttributeValue < float >( xLoc, 0.0f ), 3.0f );
	EXPECT_NEAR ( body->GetAttributeValue < float >( zRot, 0.0f ), 30.0f, 1e-4f );
	EXPECT_NEAR ( body->GetBody ()->GetAngle (), b2_pi / 6.0f, 1e-6f ) << "a get leaves the body as it was";

	VEXOAttrOp op;
	op.SetValue < float >( 90.0f );
	ASSERT_TRUE ( body->ApplyAttrOp ( zRot, op, VEXOAttrOp::SET ));
	EXPECT_EQ ( op.mFlags, VEXOAttrOp::ATTR_READ_WRITE );
	// The attribute is in degrees like the rest of the wrapper, so 90 arrives in the library as
	// half of pi.
	EXPECT_NEAR ( body->GetBody ()->GetAngle (), b2_pi / 2.0f, 1e-6f );

	op.SetValue < float >( 2.0f );
	ASSERT_TRUE ( body->ApplyAttrOp ( xLoc, op, VEXOAttrOp::ADD ));
	// 3 + 2 = 5 units, or 10 m. The y and the angle set earlier must survive, as the library moves
	// a body only by its whole position and angle.
	EXPECT_FLOAT_EQ ( body->GetBody ()->GetPosition ().x, 10.0f );
	EXPECT_FLOAT_EQ ( body->GetBody ()->GetPosition ().y, 8.0f );
	EXPECT_NEAR ( body->GetBody ()->GetAngle (), b2_pi / 2.0f, 1e-6f );
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, ABodyWithoutALibraryBodyHasNothingToUpdateOrDestroy ) {

	// Made directly instead of through a world's AddBody, so there is no library body behind it.
	VEXOBox2DBody* body = this->Make < VEXOBox2DBody >();
	EXPECT_FALSE ( body->HasBody ());
	EXPECT_FALSE ( body->GetWorld ());
	body->Destroy ();
	// The update comes after Destroy, so it covers that order too. The 1 read below is the first
	// element of an unrotated, unscaled matrix.
	body->ForceUpdate ();
	EXPECT_FLOAT_EQ ( body->GetLocalToWorldMtx ().m [ 0 ], 1.0f );

	VEXOBox2DFixture* fixture = this->Make < VEXOBox2DFixture >();
	EXPECT_FALSE ( fixture->GetBody ());
	// There is nothing to check afterwards: the call only has to return without reaching for a
	// library fixture.
	fixture->Destroy ();
}
