// A context started as the simulation layer starts it, with its managers and
// its classes (the animation classes among them) published to Lua, stepped
// by hand: the action pass, then the node pass.
#pragma once

#include "core/VEXOLuaFixture.h"
#include "core/VEXODeserializer.h"
#include "core/VEXOSerializer.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOAnim.h"
#include "sim/VEXOAnimCurve.h"
#include "sim/VEXOAnimCurveQuat.h"
#include "sim/VEXOAnimCurveVec.h"
#include "sim/VEXOColor.h"
#include "sim/VEXOEaseDriver.h"
#include "sim/VEXOEaseType.h"
#include "sim/VEXONodeMgr.h"
#include "sim/VEXOTimer.h"
#include "sim/VEXOTransform.h"
#include "sim/VXHSim.h"

class VEXOAnimFixture : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VXHSimContextInit ();
		// Steps run from Lua, so a script can interleave them with its checks.
		lua_pushlightuserdata ( this->L, this );
		lua_pushcclosure ( this->L, &VEXOAnimFixture::_step, 1 );
		lua_setglobal ( this->L, "step" );
	}

	// One simulation step: actions, then nodes.
	static void Step ( float seconds ) {
		GetGlobal < VEXOActionMgr >()->Update ( seconds );
		GetGlobal < VEXONodeMgr >()->Update ();
	}

	// step ( seconds [, count ] )
	static int _step ( lua_State* L ) {
		float seconds = ( float )luaL_checknumber ( L, 1 );
		int count = ( int )luaL_optnumber ( L, 2, 1 );
		for ( int i = 0; i < count; ++i ) {
			Step ( seconds );
		}
		return 0;
	}

	// Runs the chunk and fails the test when it raised an error.
	void Expect ( const char* code ) {
		EXPECT_TRUE ( this->RunLua ( code )) << this->TakeLog ();
	}
};
