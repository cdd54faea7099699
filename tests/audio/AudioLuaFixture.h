// AudioLuaFixture: a fresh context with the simulation managers, the audio
// classes registered as the host registers them, the process's sound
// system, and a scratch directory as the working directory.
#pragma once

#include "AudioTestSupport.h"
#include "audio/VXHAudio.h"
#include "sim/SimFixture.h"

class AudioLuaFixture : public SimFixture {
protected:

	void SetUp () override {
		AudioTest::StartSystem ()->setVolume ( 1.0f );
		SimFixture::SetUp ();
		VXHKwobContextInit ();
		VXHSamplerContextInit ();
		ASSERT_TRUE ( this->RunLua (
			"function expectNear ( actual, expected, what )\n"
			"	if type ( actual ) ~= 'number' or math.abs ( actual - expected ) > 1e-6 then expectEq ( actual, expected, what ) end\n"
			"end\n"
		));
		tq_vfs_init ();
		ASSERT_EQ ( tq_chdir ( this->mDir.Path ().c_str ()), 0 );
	}

	void TearDown () override {
		SimFixture::TearDown ();
		tq_vfs_cleanup ();
	}

	std::string Write ( const std::string& name, const std::string& bytes ) {
		EXPECT_TRUE ( ScratchDir::WriteFile ( this->mDir / name, bytes ));
		return name;
	}

	ScratchDir mDir;
};
