// The data layer's start-up in several contexts, and its finalize.
#include "core/VEXOLuaFixture.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VXHUtil.h"

class VXHUtilTest : public VEXOLuaFixture {};

TEST_F ( VXHUtilTest, EveryContextGetsTheClassesAndTheSubscriber ) {

	const char* classes [] = { "VEXODataBuffer", "VEXODataIOTask", "VEXOTaskQueue", "VEXOTaskThread" };

	VXHUtilContextInit ();
	int second = VXHContextCreate ();
	EXPECT_EQ ( GetGlobal < VEXOMainThreadTaskSubscriber >(), nullptr );
	VXHUtilContextInit ();
	EXPECT_NE ( GetGlobal < VEXOMainThreadTaskSubscriber >(), nullptr );
	lua_State* secondState = VXHContextGetLuaState ();

	for ( lua_State* state : { this->L, secondState }) {
		for ( const char* name : classes ) {
			lua_getglobal ( state, name );
			lua_getfield ( state, -1, "getClassName" );
			ASSERT_EQ ( lua_pcall ( state, 0, 1, 0 ), 0 ) << name;
			EXPECT_STREQ ( lua_tostring ( state, -1 ), name );
			lua_pop ( state, 2 );
		}
	}
	EXPECT_EQ ( this->Eval ( "VEXODataBuffer.NO_INFLATE" ), "0" );
	VXHContextDelete ( second );

	// Finalizing twice, then starting again, is harmless.
	VXHUtilFinalize ();
	VXHUtilFinalize ();
	VXHContextSetCurrent ( this->mContext );
	VXHUtilContextInit ();
	EXPECT_NE ( GetGlobal < VEXOMainThreadTaskSubscriber >(), nullptr );
}
