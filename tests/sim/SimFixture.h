// A fresh context started as the simulation layer starts it: its managers
// and its Lua classes (actions, script nodes, coroutines, the ease drivers a
// node's eases start), and plain nodes. Lua chunks drive the simulation with
// step ( seconds ): one action pass, then one node pass.
#pragma once

#include "core/VEXOLuaFixture.h"
#include "core/VEXOLuaRegistration.h"
#include "sim/VEXOAction.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOCoroutine.h"
#include "sim/VEXOEaseDriver.h"
#include "sim/VEXONode.h"
#include "sim/VEXONodeMgr.h"
#include "sim/VEXOScriptNode.h"
#include "sim/VXHSim.h"

#include <vector>

class SimFixture : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		{
			// Plain nodes are no class of the layer's; the tests make them.
			static const VEXOLuaClassRow NODES [] = {
				VEXO_LUA_CLASS_ROW ( VEXONode ),
			};
			VEXOLuaStartup startup;
			VXHSimContextInit ();
			startup.Add ( NODES );
		}
		this->mActionMgr = GetGlobal < VEXOActionMgr >();
		this->mNodeMgr = GetGlobal < VEXONodeMgr >();

		lua_pushcfunction ( this->L, &SimFixture::_step );
		lua_setglobal ( this->L, "step" );
		ASSERT_TRUE ( this->DefineExpectEq ());
	}

	void TearDown () override {
		for ( VEXOObject* object : this->mHeld ) {
			object->Release ();
		}
		this->mHeld.clear ();
		VEXOLuaFixture::TearDown ();
	}

	// An engine-side object held by the test until tear-down.
	template < typename TYPE >
	TYPE* Make () {
		TYPE* object = new TYPE ();
		object->Retain ();
		this->mHeld.push_back ( object );
		return object;
	}

	void Step ( float step ) {
		this->mActionMgr->Update ( step );
		this->mNodeMgr->Update ();
	}

	static int _step ( lua_State* L ) {
		float step = ( float )luaL_optnumber ( L, 1, 1.0 / 60.0 );
		AffirmGlobal < VEXOActionMgr >()->Update ( step );
		AffirmGlobal < VEXONodeMgr >()->Update ();
		return 0;
	}

	VEXOActionMgr*				mActionMgr = nullptr;
	VEXONodeMgr*				mNodeMgr = nullptr;
	std::vector < VEXOObject* >	mHeld;
};
