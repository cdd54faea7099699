// AudioTestSupport: a fixture that runs the sound system on an output that
// is pulled one render call at a time, with the sound files tests write.
#pragma once

#include "audio/KWOBSound.h"
#include "audio/KWOBSystem.h"
#include "foundation/ScratchDir.h"
#include "foundation/tq_vfs.h"
#include "platform/VEXOAudioOutputUnit.h"
#include "platform/VEXOAudioSession.h"
#include "SoundFileWriter.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace AudioTest {

// Polls until done is true; false when it never becomes true.
inline bool WaitFor ( const std::function < bool ()>& done ) {
	return TestWait::Until ( done, [] { std::this_thread::sleep_for ( std::chrono::milliseconds ( 1 )); });
}

// The process's system, made on first use on the pulled output at 44.1 kHz
// with 20 ms buffers, starting from the earpiece route.
inline KWOB::System* StartSystem () {
	static KWOB::System* system = [] {
		VEXOAudioOutputUnit::SetBackend ( VEXOAudioOutputUnit::BACKEND_PULLED );
		VEXOAudioSession::Get ().SetRoute ( "ReceiverAndMicrophone" );
		return KWOB::System::initialize ( RATE, 881, 0 );
	}();
	return system;
}

// One render call of frames stereo frames.
inline std::vector < int16_t > Render ( uint32_t frames ) {
	std::vector < int16_t > out ( frames * 2, 12345 );
	StartSystem ()->getOutputUnit ().Render ( frames, out.data ());
	return out;
}

} // namespace AudioTest

//================================================================//
// AudioFixture
//================================================================//
// The system is the process's (StartSystem); every test gets a scratch
// directory as the virtual file system's working directory.
class AudioFixture : public ::testing::Test {
protected:

	static KWOB::System* System () {
		return AudioTest::StartSystem ();
	}

	void SetUp () override {
		System ()->setVolume ( 1.0f );
		tq_vfs_init ();
		ASSERT_EQ ( tq_chdir ( this->mDir.Path ().c_str ()), 0 );
	}

	void TearDown () override {
		tq_vfs_cleanup ();
	}

	std::vector < int16_t > Render ( uint32_t frames ) {
		return AudioTest::Render ( frames );
	}

	std::string Write ( const std::string& name, const std::string& bytes ) {
		EXPECT_TRUE ( ScratchDir::WriteFile ( this->mDir / name, bytes ));
		return name;
	}

	ScratchDir mDir;
};
