// A fresh context with the simulation layer set up through its host entry
// points, as the host does it: device 0 "device" with a touch sensor
// "touch" at sensor 0 and room for more sensors. Device time comes from a
// clock the test moves by hand.
#pragma once

#include "core/VEXOLuaFixture.h"
#include "foundation/TQDeviceTime.h"
#include "sim/VXHSim.h"
#include "sim/VEXOAction.h"
#include "sim/VEXOInputMgr.h"
#include "sim/VEXOSim.h"

#include <vector>

class VXHSimFixture : public VEXOLuaFixture {
protected:

	static const uint8_t SENSOR_COUNT = 12;

	void SetUp () override {
		sClockTime = 1000.0;
		TQSetDeviceClock ( &VXHSimFixture::Clock );
		VEXOLuaFixture::SetUp ();

		VXHSimContextInit ();
		VXHInputSetConfigName ( "iPhone" );
		VXHInputReserveDevices ( 1 );
		VXHInputSetDevice ( 0, "device" );
		VXHInputReserveSensors ( 0, SENSOR_COUNT );
		VXHInputSetTouchSensor ( 0, 0, "touch" );

		this->mSim = GetGlobal < VEXOSim >();
		this->mInputMgr = GetGlobal < VEXOInputMgr >();

		ASSERT_TRUE ( this->DefineExpectEq ());
	}

	void TearDown () override {
		VEXOLuaFixture::TearDown ();
		TQSetDeviceClock ( nullptr );
	}

	// Moves the clock on, then runs one host frame.
	void Frame ( double seconds ) {
		sClockTime += seconds;
		VXHSimUpdate ();
	}

	// Runs Lua and fails the test with the log when it raises an error.
	void ExpectLua ( const char* code ) {
		bool ok = this->RunLua ( code );
		EXPECT_TRUE ( ok ) << this->TakeLog ();
	}

	static double Clock () { return sClockTime; }

	static inline double sClockTime = 0.0;

	VEXOSim*		mSim = nullptr;
	VEXOInputMgr*	mInputMgr = nullptr;
};

//================================================================//
// StepRecorder
//================================================================//
// An action that never finishes and records the step of every update.
class StepRecorder : public VEXOAction {
public:
	std::vector < float >	mSteps;

	bool IsDone () override { return false; }

protected:
	void OnUpdate ( float step ) override { this->mSteps.push_back ( step ); }
};
