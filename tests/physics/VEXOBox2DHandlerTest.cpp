// Collision handlers called from the world's step and from the library's
// reports outside a step: phases and masks, and handlers that destroy,
// replace or collect what the engine is walking while it calls them. The
// handlers are C functions run through the same protected call as a
// script's.
#include "PhysicsFixture.h"

#include "physics/VEXOBox2DArbiter.h"

#include <functional>
#include <vector>

namespace {

const char* const LOCKED = "BOX2D ERROR: Attempt to perform illegal operation during collision update";

//================================================================//
// Probe
//================================================================//
// Records the calls of one handler and runs its action, once, on the first
// call whose phase it selects.
struct Probe {
	struct Call {
		uint32_t			mPhase;
		VEXOBox2DFixture*	mSelf;
		VEXOBox2DFixture*	mOther;
		VEXOBox2DArbiter*	mArbiter;
	};

	std::vector < Call >	mCalls;
	uint32_t				mActOn = VEXOBox2DArbiter::ALL;
	std::function < void ()> mAction;

	//----------------------------------------------------------------//
	static int Handle ( lua_State* L ) {

		Probe* probe = static_cast < Probe* >( lua_touserdata ( L, lua_upvalueindex ( 1 )));
		VEXOLuaState state ( L );
		uint32_t phase = ( uint32_t )lua_tonumber ( L, 1 );
		probe->mCalls.push_back ({ phase,
			state.GetLuaObject < VEXOBox2DFixture >( 2, false ),
			state.GetLuaObject < VEXOBox2DFixture >( 3, false ),
			state.GetLuaObject < VEXOBox2DArbiter >( 4, false )});
		if ( probe->mAction && ( phase & probe->mActOn )) {
			std::function < void ()> action = std::move ( probe->mAction );
			probe->mAction = nullptr;
			action ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	int Count ( uint32_t phase ) const {
		int count = 0;
		for ( const Call& call : this->mCalls ) {
			count += ( call.mPhase == phase ) ? 1 : 0;
		}
		return count;
	}
};

} // namespace

//================================================================//
// VEXOBox2DHandlerTest
//================================================================//
// A world with gravity and a ground whose top is at y 0, held by a script's
// global as a game holds it: what the world makes lives in Lua as long as
// the world does, and so do the handlers.
class VEXOBox2DHandlerTest : public PhysicsFixture {
protected:

	void SetUp () override {
		PhysicsFixture::SetUp ();
		this->SetGlobal ( "world", this->mWorld );
		this->mWorld->SetGravity ( 0.0f, -10.0f, nullptr );
		this->mGround = this->Hold ( this->AddBody ( VEXOBox2DBody::STATIC ));
		this->mTop = this->Hold ( this->mGround->AddRect ( -100.0f, -10.0f, 100.0f, 0.0f, 0.0f, nullptr ));
		this->mWorld->Start ();
	}

	// A dynamic box of half size 0.5 at (x, y).
	VEXOBox2DFixture* AddBox ( float x, float y ) {
		VEXOBox2DBody* body = this->Hold ( this->AddBody ( VEXOBox2DBody::DYNAMIC, x, y ));
		return this->Hold ( body->AddRect ( -0.5f, -0.5f, 0.5f, 0.5f, 0.0f, nullptr ));
	}

	void SetHandler ( VEXOBox2DFixture& fixture, Probe& probe, uint32_t phaseMask = VEXOBox2DArbiter::ALL, uint32_t categoryMask = 0xFFFFFFFF ) {
		VEXOLuaState state ( this->L );
		lua_pushlightuserdata ( this->L, &probe );
		lua_pushcclosure ( this->L, &Probe::Handle, 1 );
		fixture.SetCollisionHandler ( state, -1, phaseMask, categoryMask );
		lua_pop ( this->L, 1 );
	}

	// Steps until the probe was called or a second has passed.
	void StepUntilCalled ( const Probe& probe ) {
		for ( int i = 0; i < 60 && probe.mCalls.empty (); ++i ) {
			this->Step ( STEP );
		}
		ASSERT_FALSE ( probe.mCalls.empty ());
	}

	// Lets what was dropped go.
	void Collect () {
		lua_gc ( this->L, LUA_GCCOLLECT, 0 );
	}

	// Null clears the global.
	void SetGlobal ( const char* name, VEXOLuaObject* object ) {
		VEXOLuaState state ( this->L );
		if ( object ) {
			object->PushLuaUserdata ( state );
		}
		else {
			lua_pushnil ( this->L );
		}
		lua_setglobal ( this->L, name );
	}

	VEXOBox2DBody*		mGround = nullptr;
	VEXOBox2DFixture*	mTop = nullptr;
};

//----------------------------------------------------------------//
TEST_F ( VEXOBox2DHandlerTest, HandlersHearEachPhaseInOrderUnderTheirMasks ) {

	Probe ground, box;
	this->SetHandler ( *this->mTop, ground );
	VEXOBox2DFixture* fixture = this->AddBox ( 0.0f, 1.0f );
	this->SetHandler ( *fixture, box, VEXOBox2DArbiter::BEGIN );

	this->StepUntilCalled ( ground );
	for ( int i = 0; i < 5; ++i ) {
		this->Step ( STEP );
	}
	ASSERT_FALSE ( ground.mCalls.empty ());
	EXPECT_EQ ( ground.mCalls [ 0 ].mPhase, ( uint32_t )VEXOBox2DArbiter::BEGIN );
	EXPECT_EQ ( ground.mCalls [ 0 ].mSelf, this->mTop );
	EXPECT_EQ ( ground.mCalls [ 0 ].mOther, fixture );
	EXPECT_EQ ( ground.mCalls [ 0 ].mArbiter, &this->mWorld->GetArbiter ());
	EXPECT_EQ ( ground.Count ( VEXOBox2DArbiter::BEGIN ), 1 );
	EXPECT_GT ( ground.Count ( VEXOBox2DArbiter::PRE_SOLVE ), 0 );
	EXPECT_EQ ( ground.Count ( VEXOBox2DArbiter::PRE_SOLVE ), ground.Count ( VEXOBox2DArbiter::POST_SOLVE ));
	ASSERT_EQ ( box.mCalls.size (), 1u ) << "the box listens for the beginning only";
	EXPECT_EQ ( box.mCalls [ 0 ].mSelf, fixture );
	EXPECT_EQ ( box.mCalls [ 0 ].mOther, this->mTop );

	// The category mask selects by the category of the fixture touched.
	Probe tagged;
	this->SetHandler ( *this->mTop, tagged, VEXOBox2DArbiter::BEGIN, 2 );
	VEXOBox2DFixture* plain = this->AddBox ( -5.0f, 1.0f );
	VEXOBox2DFixture* marked = this->AddBox ( 5.0f, 1.0f );
	marked->SetFilter ( 2, 0xFFFF, 0 );
	for ( int i = 0; i < 60; ++i ) {
		this->Step ( STEP );
	}
	ASSERT_EQ ( tagged.mCalls.size (), 1u );
	EXPECT_EQ ( tagged.mCalls [ 0 ].mOther, marked );
	EXPECT_NE ( tagged.mCalls [ 0 ].mOther, plain );

	// A phase mask of 0 silences a handler.
	Probe silent;
	this->SetHandler ( *this->mTop, silent, 0 );
	for ( int i = 0; i < 5; ++i ) {
		this->Step ( STEP );
	}
	EXPECT_TRUE ( silent.mCalls.empty ());
}

//----------------------------------------------------------------//
// Both bodies go at the end of the step; the other fixture's handler, which
// may be the next the arbiter calls, is replaced by a new one meanwhile.
TEST_F ( VEXOBox2DHandlerTest, HandlersMayDestroyBothBodiesReplaceHandlersAndCollect ) {

	Probe box, ground, replacement;
	VEXOBox2DFixture* fixture = this->AddBox ( 0.0f, 1.0f );
	VEXOBox2DBody* body = fixture->GetBody ();
	this->SetHandler ( *this->mTop, ground );
	this->SetHandler ( *fixture, box, VEXOBox2DArbiter::BEGIN );
	bool stillThere = false;
	box.mAction = [ & ]() {
		this->mWorld->ScheduleDestruction ( *body );
		this->mWorld->ScheduleDestruction ( *this->mGround );
		this->mWorld->ScheduleDestruction ( *this->mGround );
		stillThere = body->HasBody () && this->mGround->HasBody ();
		this->SetHandler ( *this->mTop, replacement );
		this->SetHandler ( *fixture, box, 0 );
		this->Collect ();
	};

	this->StepUntilCalled ( box );
	EXPECT_TRUE ( stillThere ) << "destruction waits for the end of the step";
	EXPECT_FALSE ( body->HasBody ());
	EXPECT_FALSE ( this->mGround->HasBody ());
	EXPECT_FALSE ( fixture->HasFixture ());
	EXPECT_FALSE ( this->mTop->HasFixture ());
	EXPECT_EQ ( box.mCalls.size (), 1u );
	// The contact's end comes when its fixtures go, to the new handler.
	EXPECT_EQ ( replacement.Count ( VEXOBox2DArbiter::END ), 1 );
	EXPECT_EQ ( body->GetRefCount (), 1u ) << "the world's and the queue's holds, let go once each";
	EXPECT_EQ ( this->mGround->GetRefCount (), 1u );
	EXPECT_EQ ( this->mTop->GetRefCount (), 1u );

	this->Step ( STEP );
	this->Collect ();
	EXPECT_EQ ( this->mWorld->GetPhysicsWorld ().GetBodyCount (), 0 );
}

//----------------------------------------------------------------//
// The body goes last in the flush: its contact ends while the fixtures'
// queue is already drained, so the fixture queued then waits in the queue
// after the library took it along with its body, and no script holds it.
// The next flush lets it go, once.
TEST_F ( VEXOBox2DHandlerTest, AFixtureQueuedWhileItsBodyGoesIsLetGoOnce ) {

	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC, 0.0f, 0.5f );
	VEXOBox2DFixture* fixture = body->AddRect ( -0.5f, -0.5f, 0.5f, 0.5f, 0.0f, nullptr );
	for ( int i = 0; i < 5; ++i ) {
		this->Step ( STEP );
	}

	Probe probe;
	this->SetHandler ( *fixture, probe, VEXOBox2DArbiter::END );
	probe.mAction = [ & ]() { this->mWorld->ScheduleDestruction ( *fixture ); };
	this->mWorld->ScheduleDestruction ( *body );
	EXPECT_EQ ( probe.Count ( VEXOBox2DArbiter::END ), 1 );
	this->Collect ();

	this->mWorld->ScheduleDestruction ( *this->mGround );
	this->Collect ();
	EXPECT_FALSE ( this->mTop->HasFixture ());
	EXPECT_EQ ( this->mTop->GetRefCount (), 1u );
	EXPECT_EQ ( this->mWorld->GetPhysicsWorld ().GetBodyCount (), 0 );
}

//----------------------------------------------------------------//
// A handler run while the world destroys outside a step lets go of the
// last hold on the world, which goes as soon as its flush is done.
TEST_F ( VEXOBox2DHandlerTest, AHandlerMayDropTheWorldThatIsDestroying ) {

	VEXOBox2DWorld* world = new VEXOBox2DWorld ();
	world->Retain ();
	this->SetGlobal ( "other", world );
	VEXOBox2DBody* ground = this->Hold ( world->AddBody ( VEXOBox2DBody::STATIC, 0.0f, 0.0f, nullptr ));
	VEXOBox2DFixture* top = this->Hold ( ground->AddRect ( -10.0f, -1.0f, 10.0f, 0.0f, 0.0f, nullptr ));
	VEXOBox2DBody* body = this->Hold ( world->AddBody ( VEXOBox2DBody::DYNAMIC, 0.0f, 0.5f, nullptr ));
	VEXOBox2DFixture* fixture = this->Hold ( body->AddRect ( -0.5f, -0.5f, 0.5f, 0.5f, 0.0f, nullptr ));
	world->GetPhysicsWorld ().Step ( STEP, 8, 3 );
	// The node pass lets go of the bodies queued when they were made.
	this->mNodeMgr->Update ();

	Probe probe;
	this->SetHandler ( *fixture, probe, VEXOBox2DArbiter::END );
	probe.mAction = [ & ]() {
		world->Release ();
		this->SetGlobal ( "other", nullptr );
		this->Collect ();
	};
	world->ScheduleDestruction ( *body );
	this->Collect ();

	EXPECT_EQ ( probe.Count ( VEXOBox2DArbiter::END ), 1 );
	for ( VEXOBox2DWorldItem* item : std::vector < VEXOBox2DWorldItem* >{ ground, top, body, fixture }) {
		EXPECT_FALSE ( item->GetWorld ());
		EXPECT_EQ ( item->GetRefCount (), 1u ) << "only the test's hold is left";
	}
	EXPECT_FALSE ( ground->HasBody ());
	EXPECT_FALSE ( top->HasFixture ());
}

//----------------------------------------------------------------//
// The library reports the contacts a new type or turning a body off ends
// while the call runs; the world is locked as during a step.
TEST_F ( VEXOBox2DHandlerTest, ChangingTypeOrTurningOffLocksTheWorldWhileContactsEnd ) {

	VEXOBox2DFixture* fixture = this->AddBox ( 0.0f, 0.5f );
	VEXOBox2DFixture* other = this->AddBox ( 3.0f, 0.5f );
	VEXOBox2DBody* body = fixture->GetBody ();
	VEXOBox2DBody* otherBody = other->GetBody ();
	for ( int i = 0; i < 5; ++i ) {
		this->Step ( STEP );
	}
	this->TakeLog ();

	Probe turnedOff;
	this->SetHandler ( *other, turnedOff, VEXOBox2DArbiter::END );
	turnedOff.mAction = [ & ]() { this->mWorld->ScheduleDestruction ( *otherBody ); };
	ASSERT_TRUE ( otherBody->SetActive ( false, nullptr ));
	EXPECT_EQ ( turnedOff.Count ( VEXOBox2DArbiter::END ), 1 );
	EXPECT_FALSE ( otherBody->HasBody ()) << "gone once the call was done";

	Probe changed;
	bool refused = false;
	this->SetHandler ( *fixture, changed, VEXOBox2DArbiter::END );
	changed.mAction = [ & ]() {
		this->mWorld->ScheduleDestruction ( *this->mGround );
		refused = !body->SetBodyType ( VEXOBox2DBody::KINEMATIC, this->L );
		EXPECT_TRUE ( this->mGround->HasBody ());
	};
	ASSERT_TRUE ( body->SetBodyType ( VEXOBox2DBody::STATIC, nullptr ));
	EXPECT_TRUE ( refused ) << "no new type from inside the change";
	EXPECT_EQ ( this->CountInLog ( LOCKED ), 1 );
	EXPECT_FALSE ( this->mGround->HasBody ());
	EXPECT_TRUE ( body->HasBody ());
	EXPECT_EQ ( body->GetBody ()->GetType (), b2_staticBody );
}
