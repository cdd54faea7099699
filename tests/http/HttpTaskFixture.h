// The HTTP tests' fixture: a context with the data layer and both HTTP
// transports, and the loopback server each test starts.
#pragma once

#include "core/VEXOLuaFixture.h"
#include "http/VXHHttp.h"
#include "sim/VEXOFrameDeliveryList.h"
#include "support/LoopbackServer.h"
#include "support/TestWait.h"
#include "util/VXHUtil.h"

#include <chrono>
#include <thread>

//================================================================//
// HttpTaskFixture
//================================================================//
class HttpTaskFixture : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VXHUtilContextInit ();
		VXHHttpContextInit ();
		VXHHttpPlatformContextInit ();
		ASSERT_TRUE ( this->DefineExpectEq ());
		lua_pushstring ( this->L, this->mServer.Url ( "" ).c_str ());
		lua_setglobal ( this->L, "BASE" );
	}

	// Runs the frame deliveries until the Lua condition holds; false when it
	// never does.
	bool PumpUntil ( const char* condition ) {
		return TestWait::Until ([ & ] {
			GetGlobal < VEXOFrameDeliveryList >()->Deliver ();
			return this->Eval ( condition ) == "true";
		}, [] { std::this_thread::sleep_for ( std::chrono::milliseconds ( 5 )); });
	}

	LoopbackServer mServer;
};

