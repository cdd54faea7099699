// VEXOBox2DFixture: collision handlers, the shape's material and filter, and
// the vertex tables the body's fixture methods read.
#include "physics/VEXOBox2DFixture.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "physics/VEXOBox2DArbiter.h"
#include "physics/VEXOBox2DBody.h"
#include "physics/VEXOBox2DWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include <cfloat>
#include <cmath>

namespace {

//----------------------------------------------------------------//
// Twice the area of the polygon, as the library would divide by it.
float DoubleArea ( const b2PolygonShape& polygon ) {

	// Sums the cross product of each edge's two ends. The corners ( 0, 0 ), ( 2, 0 ), ( 2, 1 ), (
	// 0, 1 ) give 0 + 2 + 2 + 0 = 4, twice the area of 2. The modulo joins the last corner to the
	// first, and the absolute value makes the winding direction irrelevant.
	float area = 0.0f;
	for ( int32 i = 0; i < polygon.m_count; ++i ) {
		const b2Vec2& a = polygon.m_vertices [ i ];
		const b2Vec2& b = polygon.m_vertices [( i + 1 ) % polygon.m_count ];
		area += b2Cross ( a, b );
	}
	return fabsf ( area );
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DFixture, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// fixture:destroy ()
	static int _destroy ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBox2DFixture, "U" )

		if ( self->GetWorld ()) {
			// Handed to the world instead of calling Destroy, since the library does not allow a
			// fixture to be destroyed while its world is locked in a step.
			self->GetWorld ()->ScheduleDestruction ( *self );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// fixture:getBody ()
	static int _getBody ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBox2DFixture, "U" )

		VEXOBox2DBody* body = self->GetBody ();
		if ( !body ) return 0;
		state.Push ( body );
		return 1;
	}

	//----------------------------------------------------------------//
	// fixture:getFilter (): categoryBits, maskBits, groupIndex
	static int _getFilter ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBox2DFixture, "U" )

		if ( !self->mFixture ) return 0;
		const b2Filter& filter = self->mFixture->GetFilterData ();
		// The casts widen the 16-bit fields. The group stays signed, because in the library a
		// shared negative group means never collide and a shared positive one means always
		// collide.
		return state.Push (( unsigned int )filter.categoryBits, ( unsigned int )filter.maskBits, ( int )filter.groupIndex );
	}

	//----------------------------------------------------------------//
	// fixture:setCollisionHandler ( handler [, phaseMask, categoryMask ] )
	static int _setCollisionHandler ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBox2DFixture, "UF" )

		uint32_t phaseMask = state.GetValue < uint32_t >( 3, VEXOBox2DArbiter::ALL );
		self->SetCollisionHandler ( state, 2, phaseMask, state.GetValue < uint32_t >( 4, 0xffffffff ));
		return 0;
	}

	//----------------------------------------------------------------//
	// fixture:setFilter ( categoryBits [, maskBits, groupIndex ] ): the
	// group stays when left out
	static int _setFilter ( lua_State* L ) {
		// Guarded, unlike the handlers above, because the default for the group is read through
		// mFixture below.
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DFixture, "UN" )

		// Cut to the filter's 16 bits.
		uint16_t categoryBits = ( uint16_t )state.GetValue < uint32_t >( 2, 0 );
		// Left out, the mask accepts all 16 categories. A wider value loses its high bits: 0x12345
		// becomes 0x2345.
		uint16_t maskBits = ( uint16_t )state.GetValue < uint32_t >( 3, 0xffff );
		int16_t groupIndex = ( int16_t )state.GetValue < int >( 4, self->mFixture->GetFilterData ().groupIndex );
		self->SetFilter ( categoryBits, maskBits, groupIndex );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "destroy", _destroy ),
		Handler ( "getBody", _getBody ),
		Handler ( "getFilter", _getFilter ),
		Handler ( "setCollisionHandler", _setCollisionHandler ),
		Command < &VEXOBox2DFixture::SetDensity >( "setDensity" ),
		Handler ( "setFilter", _setFilter ),
		Command < &VEXOBox2DFixture::SetFriction >( "setFriction" ),
		Method < &VEXOBox2DFixture::SetRestitution >( "setRestitution" ),
		Method < &VEXOBox2DFixture::SetSensor >( "setSensor", true ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DFixture
//================================================================//

//----------------------------------------------------------------//
void VEXOBox2DFixture::Destroy () {

	if ( this->mFixture ) {
		// The library frees the fixture here, so the pointer is cleared next and a second call,
		// such as the destructor's, does nothing. The library body must still exist: destroying it
		// frees its fixtures too, so mFixture has to be cleared before that happens.
		this->mFixture->GetBody ()->DestroyFixture ( this->mFixture );
		this->mFixture = nullptr;
	}
}

//----------------------------------------------------------------//
VEXOBox2DBody* VEXOBox2DFixture::GetBody () {
	return this->mFixture ? VEXOBox2DBody::FromPhysics ( this->mFixture->GetBody ()) : nullptr;
}

//----------------------------------------------------------------//
void VEXOBox2DFixture::CallHandler ( uint32_t phase, VEXOBox2DFixture& other, VEXOBox2DArbiter& arbiter ) {

	// One shared bit is enough: a mask of 0x2 accepts a category of 0x6. An other fixture with
	// category bits of 0 is never reported. These tests come before any Lua work, to keep unwanted
	// contacts cheap.
	if ( !other.mFixture || !( other.mFixture->GetFilterData ().categoryBits & this->mCategoryMask )) return;
	if ( this->mHandler.IsEmpty ()) return;

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return;

	VEXOScopedLuaState state = runtime->State ();
	if ( !this->PushLocal ( state, this->mHandler ) || !lua_isfunction ( state, -1 )) return;
	// The push order is the handler's parameter order, and the 4 below must match it. No results
	// are requested, so what the handler returns is dropped.
	state.Push ( phase );
	this->PushLuaUserdata ( state );
	other.PushLuaUserdata ( state );
	arbiter.PushLuaUserdata ( state );
	state.DebugCall ( 4, 0 );
}

//----------------------------------------------------------------//
bool VEXOBox2DFixture::IsLuaReady ( lua_State* L ) const {

	if ( this->mFixture ) return true;
	VEXOLog ( L, VEXOBox2DFixture_MissingInstance );
	return false;
}

//----------------------------------------------------------------//
bool VEXOBox2DFixture::LoadVerts ( VEXOLuaState& state, int idx, TQVec2D* vertices, uint32_t max, uint32_t& count ) {

	lua_State* L = state;
	// Made absolute because the key pushed below would shift a relative index: -1 would then name
	// the key instead of the table.
	idx = state.AbsIndex ( idx );
	count = 0;
	// This is not reported as a failure, so callers must look at count as well as at the result.
	if ( !lua_istable ( L, idx ) || max == 0 ) return true;

	int top = lua_gettop ( L );
	bool haveX = false;

	lua_pushnil ( L );
	while ( lua_next ( L, idx )) {
		// Kept as a double until it has been tested: 1e39 is finite here but too large for a
		// float. The test is written as a negated comparison so that NaN, which fails every
		// comparison, is refused too.
		double value = state.GetValue < double >( -1, 0.0 );
		// Only the value is popped, as lua_next needs the key to find the next entry.
		lua_pop ( L, 1 );
		// The library's hull never closes on a point that is not finite.
		if ( !( fabs ( value ) <= FLT_MAX )) {
			lua_settop ( L, top );
			char what [ 32 ];
			// Vertices are numbered from 1 in the message. For { 1, 2, NaN } one vertex is
			// complete and no x is pending, so it names "Vertex 2 x".
			snprintf ( what, sizeof ( what ), "Vertex %u %s", count + 1, haveX ? "y" : "x" );
			VEXOLog ( L, VEXOBox2D_InvalidValue_SFS, what, value, "a vertex must be two finite numbers" );
			count = 0;
			return false;
		}
		if ( !haveX ) {
			// The x goes into the slot at count, but count rises only with the y. { 1, 2, 3 }
			// therefore yields one vertex, and the lone 3 is not counted.
			vertices [ count ].mX = ( float )value;
			haveX = true;
			continue;
		}
		vertices [ count++ ].mY = ( float )value;
		haveX = false;
		// Stops before a write past the caller's array. Entries after that are neither read nor
		// checked. The settop below removes the key this break leaves on the stack.
		if ( count == max ) break;
	}
	lua_settop ( L, top );
	return true;
}

//----------------------------------------------------------------//
void VEXOBox2DFixture::SetCollisionHandler ( VEXOLuaState& state, int idx, uint32_t phaseMask, uint32_t categoryMask ) {

	this->SetLocal ( state, idx, this->mHandler );
	this->mPhaseMask = phaseMask;
	this->mCategoryMask = categoryMask;
	if ( VEXOBox2DWorld* world = this->GetWorld ()) {
		// A fixture without a world keeps its handler and masks but tells no arbiter about the
		// phases, and SetFixture does not do so later.
		world->GetArbiter ().AddHandledPhases ( phaseMask );
	}
}

//----------------------------------------------------------------//
bool VEXOBox2DFixture::SetDensity ( float density, lua_State* L ) {

	// Per square unit to per square metre: a small factor makes the
	// library's density large, and the masses and impulses it weighs with it
	// larger still.
	float unitsToMeters = this->GetUnitsToMeters ();
	// With 0.1 metres to a unit, a density of 1 becomes 1 / 0.01 = 100. The limit is applied to
	// this converted value.
	float physicsDensity;
	if ( !IsNotNegative ( "Density", density, L ) ||
		!VEXOBox2DWorld::ToLibrary ( "Density", density, 1.0f / ( unitsToMeters * unitsToMeters ), VEXOBox2DWorld::MAX_FORCE, physicsDensity, L )) return false;

	// The library divides by a shape's area when it weighs one with a density.
	const b2Shape* shape = this->mFixture->GetShape ();
	// The threshold is doubled because DoubleArea returns twice the area. Only polygons are
	// measured. A flat one may still take a density of 0, which the library skips when it sums a
	// body's mass.
	bool noArea = ( shape->GetType () == b2Shape::e_polygon ) && ( DoubleArea ( *static_cast < const b2PolygonShape* >( shape )) <= 2.0f * b2_epsilon );
	if ( noArea && ( physicsDensity > 0.0f )) {
		VEXOLog ( L, VEXOBox2D_InvalidValue_SFS, "Density", ( double )density, "the shape has no area to weigh" );
		return false;
	}
	this->mFixture->SetDensity ( physicsDensity );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DFixture::SetFriction ( float friction, lua_State* L ) {

	// The library mixes two frictions as the root of their product.
	if ( !IsNotNegative ( "Friction", friction, L )) return false;
	// Frictions of 0.2 and 0.8 mix to 0.4. A contact stores the mixed value, so one that already
	// exists keeps its old friction.
	this->mFixture->SetFriction ( friction );
	return true;
}

//----------------------------------------------------------------//
void VEXOBox2DFixture::SetFilter ( uint16_t categoryBits, uint16_t maskBits, int16_t groupIndex ) {

	b2Filter filter;
	filter.categoryBits = categoryBits;
	filter.maskBits = maskBits;
	filter.groupIndex = groupIndex;
	// Replaces all three fields at once, and the library then filters the fixture's existing
	// contacts again.
	this->mFixture->SetFilterData ( filter );
}

//----------------------------------------------------------------//
void VEXOBox2DFixture::SetFixture ( b2Fixture* fixture ) {

	this->mFixture = fixture;
	if ( fixture ) {
		// FromPhysics reads this address back, so this object must not go away while the library
		// fixture lives; the destructor ensures it by calling Destroy. Passing null only unbinds,
		// and destroys nothing.
		fixture->GetUserData ().pointer = reinterpret_cast < uintptr_t >( this );
	}
}

//----------------------------------------------------------------//
VEXOBox2DFixture::VEXOBox2DFixture () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBox2DFixture::~VEXOBox2DFixture () {

	this->Destroy ();
}
