// VEXOBox2DFixture: a shape attached to a body with its material, sensor flag
// and collision filter, and the Lua handler its contacts are reported to,
// selected by the phase and by the category of the fixture touched.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaVec2D.h"
#include "physics/VEXOBox2DWorldItem.h"

#include <box2d/b2_fixture.h>

class VEXOBox2DArbiter;
class VEXOBox2DBody;

class VEXOBox2DFixture : public VEXOBox2DWorldItem {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DFixture	();
					~VEXOBox2DFixture	() override;

	void			Destroy				() override;
	// The engine fixture a library fixture is bound to.
	static VEXOBox2DFixture* FromPhysics ( b2Fixture* fixture ) { return reinterpret_cast < VEXOBox2DFixture* >( fixture->GetUserData ().pointer ); }
	// Null without a library fixture.
	VEXOBox2DBody*	GetBody				();
	b2Fixture*		GetFixture			() { return this->mFixture; }
	// Calls the handler for one phase of a contact with other when the masks
	// select it: (phase, this fixture, the other fixture, the arbiter). The
	// phase is tested here, as most contacts of most steps are not handled.
	void			HandleCollision		( uint32_t phase, VEXOBox2DFixture& other, VEXOBox2DArbiter& arbiter ) {
		if ( phase & this->mPhaseMask ) this->CallHandler ( phase, other, arbiter );
	}
	bool			HasFixture			() const { return this->mFixture != nullptr; }
	// True with a library fixture; logs message 12 without one. It guards
	// the setters; destroy, getBody, getFilter and setCollisionHandler need
	// no library fixture.
	bool			IsLuaReady			( lua_State* L ) const;
	// Reads up to max vertices in units from the numbers of the table at idx,
	// x then y, in the table's iteration order (a number missing or of
	// another type counts as 0), and their count, of vertices read whole.
	// False, with the vertex logged as message 40, when a number read is
	// not finite as a float.
	static bool		LoadVerts			( VEXOLuaState& state, int idx, TQVec2D* vertices, uint32_t max, uint32_t& count );
	// The function at idx; the masks are of the arbiter's phases and of the
	// other fixture's category bits.
	void			SetCollisionHandler	( VEXOLuaState& state, int idx, uint32_t phaseMask, uint32_t categoryMask );
	// Binds the library fixture, which then leads back to this one.
	void			SetFixture			( b2Fixture* fixture );

	// These require a library fixture.
	// Mass per square unit; the body's mass changes at its next reset. False,
	// with a log, for a negative density or one given to a shape with no area.
	bool			SetDensity			( float density, lua_State* L );
	void			SetFilter			( uint16_t categoryBits, uint16_t maskBits, int16_t groupIndex );
	// False, with a log, for a friction below 0.
	bool			SetFriction			( float friction, lua_State* L );
	void			SetRestitution		( float restitution ) { this->mFixture->SetRestitution ( restitution ); }
	void			SetSensor			( bool sensor ) { this->mFixture->SetSensor ( sensor ); }

private:
	void			CallHandler			( uint32_t phase, VEXOBox2DFixture& other, VEXOBox2DArbiter& arbiter );

	b2Fixture*		mFixture = nullptr;
	VEXOLuaLocal	mHandler;
	uint32_t		mPhaseMask = 0;
	uint32_t		mCategoryMask = 0;
};
