// The sound classes scripts see: the system's initialize values, sounds
// loaded from Ogg and WAV files and from sample buffers, their play state
// and volume eases, and sample buffer data in and out.
#include "AudioLuaFixture.h"

#include "audio/VEXOKwobSound.h"

using namespace AudioTest;

namespace {

// A mono WAV of frames samples of value at the system's rate.
std::string ConstantWav ( uint32_t frames, int16_t value ) {
	// The parentheses pick the vector constructor that takes a count and a value. Braces would
	// mean a list of those two numbers instead.
	return Wav ( 1, RATE, std::vector < int16_t >( frames, value ));
}

} // namespace

//================================================================//
// VEXOKwobSystem
//================================================================//

TEST ( VEXOKwobSystemDeathTest, InitializeStartsTheOutputOnceWithARateItRunsAndTheCategory ) {

	// One script call, with the sample rate and session category that must be in force after it.
	struct Case { const char* call; uint32_t rate; uint32_t category; };
	// In Lua 0 / 0 is NaN, which is neither above nor below a limit, so clamping alone cannot
	// settle it. The last row expects 44100, the same rate as a call without arguments, while 1e30
	// and 0 end at the limits 192000 and 8000.
	const Case cases [] = {
		{ "VEXOKwobSystem.initialize ()", 44100, VEXOAudioSession::CATEGORY_AMBIENT_SOUND },
		{ "VEXOKwobSystem.initialize ( 48000, 8192, VEXOKwobSystem.RECORDABLE )", 48000, VEXOAudioSession::CATEGORY_PLAY_AND_RECORD },
		// Rates no output runs are clamped to those it does.
		{ "VEXOKwobSystem.initialize ( 1e30 )", 192000, VEXOAudioSession::CATEGORY_AMBIENT_SOUND },
		{ "VEXOKwobSystem.initialize ( 0 )", 8000, VEXOAudioSession::CATEGORY_AMBIENT_SOUND },
		{ "VEXOKwobSystem.initialize ( 0 / 0 )", 44100, VEXOAudioSession::CATEGORY_AMBIENT_SOUND },
	};

	// Fresh processes, where no test has initialized the system yet.
	GTEST_FLAG_SET ( death_test_style, "threadsafe" );
	// Each case needs a child process of its own, because only the first initialize in a process
	// counts.
	for ( const Case& c : cases ) {
		// The child reports through its exit code, and what it prints to stderr explains a
		// failure. The script returns two values: at -2 the number of results getSampleRate gave
		// before initialize, which must be 0, and at -1 the rate at the end. The second call,
		// initialize ( 22050 ), must change nothing, so the rate of the first has to survive it.
		// If the script fails, the top of the stack is the error message, and that is printed in
		// place of the rate.
		EXPECT_EXIT ({
			VEXOAudioOutputUnit::SetBackend ( VEXOAudioOutputUnit::BACKEND_PULLED );
			int context = VXHContextCreate ();
			VXHKwobContextInit ();
			lua_State* L = VXHContextGetLuaState ();
			std::string code = std::string ( "local before = select ( '#', VEXOKwobSystem.getSampleRate ())\n" ) + c.call + "\n"
				"VEXOKwobSystem.initialize ( 22050 )\n"
				"return before, VEXOKwobSystem.getSampleRate ()";
			bool ran = luaL_dostring ( L, code.c_str ()) == 0;
			VEXOAudioSession& session = VEXOAudioSession::Get ();
			bool ok = ran && ( lua_tonumber ( L, -2 ) == 0 ) && ( lua_tonumber ( L, -1 ) == c.rate )
				&& ( session.GetCategory () == c.category )
				&& ( std::fabs ( session.GetPreferredIOBufferDuration () - 0.02f ) < 1e-6f );
			if ( !ok ) fprintf ( stderr, "%s: got %s, category %x, buffer %f\n", c.call, lua_tostring ( L, -1 ), session.GetCategory (), session.GetPreferredIOBufferDuration ());
			VXHContextDelete ( context );
			exit ( ok ? 0 : 1 );
		}, ::testing::ExitedWithCode ( 0 ), "" ) << c.call;
	}
}

// The call without an argument comes while the volume is 0, so the 1 read after it can only be the
// default and not a leftover of the first clamp. On a running system setSampleRate raises no error
// and leaves the rate alone.
TEST_F ( AudioLuaFixture, SystemVolumeIsClampedAndRead ) {

	ASSERT_TRUE ( this->RunLua (
		"VEXOKwobSystem.setVolume ( 2 )\n"
		"expectEq ( VEXOKwobSystem.getVolume (), 1, 'clamped high' )\n"
		"VEXOKwobSystem.setVolume ( -1 )\n"
		"expectEq ( VEXOKwobSystem.getVolume (), 0, 'clamped low' )\n"
		"VEXOKwobSystem.setVolume ()\n"
		"expectEq ( VEXOKwobSystem.getVolume (), 1, 'default' )\n"
		"VEXOKwobSystem.setSampleRate ( 8000 )\n"
		"expectEq ( VEXOKwobSystem.getSampleRate (), 44100, 'rate fixed' )\n"
	));
}

//================================================================//
// VEXOKwobSound
//================================================================//

TEST_F ( AudioLuaFixture, SoundsLoadFromOggAndWavAndPlayLoopAndStop ) {

	// 4410 frames at 44100 a second make the 0.1 seconds expected below, and the 441 frames of the
	// WAV make 0.01.
	this->Write ( "tone.ogg", Ogg ( 2, RATE, 4410, Tone ));
	// 16384 is half of 32768, so the mixer should see each sample as 0.5.
	this->Write ( "flat.wav", ConstantWav ( 441, 16384 ));

	// ogg and wav are Lua globals on purpose: the later chunks of this test go on using the same
	// sound.
	ASSERT_TRUE ( this->RunLua (
		"ogg = VEXOKwobSound.new ()\n"
		"ogg:load ( 'tone.ogg' )\n"
		"expectEq ( ogg:getLength (), 0.1, 'ogg length' )\n"
		"wav = VEXOKwobSound.new ()\n"
		"wav:load ( 'flat.wav', true )\n"
		"expectEq ( wav:getLength (), 0.01, 'wav length' )\n"
		"expectEq ( wav:isPlaying (), false, 'stopped at first' )\n"
		"wav:play ()\n"
		"expectEq ( wav:isPlaying (), true, 'playing' )\n"
	));
	// Playback moves only as output is rendered, so the test decides exactly how far the sound has
	// come. The result is interleaved: entries 0 and 1 are the two channels of the first frame.
	std::vector < int16_t > mixed = Render ( 4 );
	EXPECT_EQ ( mixed [ 0 ], KWOB::System::toOutputSample ( 0.5f ));
	EXPECT_EQ ( mixed [ 1 ], mixed [ 0 ]) << "a mono sound plays on both channels";

	// Past its end a sound stops and rewinds; a looping one plays on.
	Render ( 441 );
	// By now 4 + 441 = 445 frames have been rendered, and the sound has 441, so its end has been
	// passed.
	ASSERT_TRUE ( this->RunLua (
		"expectEq ( wav:isPlaying (), false, 'stopped at the end' )\n"
		"expectEq ( wav:getPosition (), 0, 'rewound' )\n"
		"wav:setLooping ( true )\n"
		"expectEq ( wav:isLooping (), true, 'looping' )\n"
		"wav:play ()\n"
	));
	// The first pass can use up all 441 frames of the sound, and the second then needs samples
	// from beyond its end. Without looping the sound would have stopped by then.
	Render ( 441 );
	Render ( 441 );
	// Position 0.005 is frame 220.5 at 44100 a second. The fraction is dropped, so 220 / 44100 is
	// read back and not 0.005. The stop comes while the sound is paused, to show that it clears
	// both the position and the pause.
	ASSERT_TRUE ( this->RunLua (
		"expectEq ( wav:isPlaying (), true, 'a loop plays on' )\n"
		"wav:pause ()\n"
		"expectEq ( wav:isPaused (), true, 'paused' )\n"
		"wav:setPosition ( 0.005 )\n"
		"expectEq ( wav:getPosition (), 220 / 44100, 'position, in whole frames' )\n"
		"wav:stop ()\n"
		"expectEq ( wav:getPosition (), 0, 'stop rewinds' )\n"
		"expectEq ( wav:isPaused (), false, 'stop ends the pause' )\n"
	));
}

// A failed load does not keep the previous sound. Without a sound getVolume and moveVolume return
// no values at all, while reading the volume attribute gives 0, and play and setAttr do nothing
// that raises an error.
TEST_F ( AudioLuaFixture, LoadsThatFindNoSoundLeaveTheNodeEmpty ) {

	// Starts with the tag of a WAV file, but no valid chunk follows.
	this->Write ( "noise.wav", "RIFF but not a sound" );
	this->Write ( "flat.wav", ConstantWav ( 441, 16384 ));
	// Each round first loads a good file, so a length of 0 afterwards proves that the failed load
	// removed it. ipairs stops at nil but not at false, so the last entry is tried too.
	ASSERT_TRUE ( this->RunLua (
		"sound = VEXOKwobSound.new ()\n"
		"for _, source in ipairs ({ 'missing.ogg', 'noise.wav', 42, false }) do\n"
		"	sound:load ( 'flat.wav' )\n"
		"	sound:load ( source )\n"
		"	expectEq ( sound:getLength (), 0, tostring ( source ))\n"
		"	expectEq ( select ( '#', sound:getVolume ()), 0, tostring ( source ))\n"
		"	sound:play ()\n"
		"end\n"
		"expectEq ( select ( '#', sound:moveVolume ( 1, 2 )), 0, 'no ease without a sound' )\n"
		"expectEq ( sound:getAttr ( VEXOKwobSound.ATTR_VOLUME ), 0, 'volume attribute without a sound' )\n"
		"sound:setAttr ( VEXOKwobSound.ATTR_VOLUME, 1 )\n"
	));
	// The message carries the full path under the test's directory, not just the name the script
	// passed.
	EXPECT_NE ( this->TakeLog ().find ( "File not found: " + this->mDir.Path () + "/missing.ogg" ), std::string::npos );
}

// moveVolume adds to the current volume and seekVolume names the volume to reach. With a time of 0
// both act at once and return nothing; with a longer time the change is spread over the steps.
// Clamping applies to the result: 0.3 - 0.5 gives 0, and a seek to 2 gives 1.
TEST_F ( AudioLuaFixture, VolumeMovesAndSeeksAtOnceOrThroughADriver ) {

	this->Write ( "flat.wav", ConstantWav ( 441, 16384 ));
	// The eased move starts at 0.2 and adds 0.5 over 2 seconds, so after 1 second it stands at 0.2
	// + 0.25 = 0.45 and after 2 at 0.7. The seek then runs from 0.7 to 0.1 in half a second.
	// Unlike the system's setVolume, a sound's setVolume without an argument means 0.
	ASSERT_TRUE ( this->RunLua (
		"sound = VEXOKwobSound.new ()\n"
		"sound:load ( 'flat.wav' )\n"

		"sound:setVolume ()\n"
		"expectEq ( sound:getVolume (), 0, 'setVolume () is silence' )\n"
		"sound:setVolume ( 0.3 )\n"
		"expectEq ( select ( '#', sound:moveVolume ( -0.5, 0 )), 0, 'an immediate move returns nothing' )\n"
		"expectEq ( sound:getVolume (), 0, 'moved and clamped' )\n"
		"sound:seekVolume ( 2, 0 )\n"
		"expectEq ( sound:getVolume (), 1, 'sought and clamped' )\n"

		"sound:setVolume ( 0.2 )\n"
		"local driver = sound:moveVolume ( 0.5, 2, 3 )\n"	// LINEAR
		"expectEq ( driver:getClassName (), 'VEXOEaseDriver', 'a driver' )\n"
		"step ( 0 )\n"	// a started action's first pass
		"step ( 1 )\n"
		"expectNear ( sound:getVolume (), 0.45, 'half way' )\n"
		"step ( 1 )\n"
		"expectNear ( sound:getVolume (), 0.7, 'moved by 0.5' )\n"

		"sound:seekVolume ( 0.1, 0.5 )\n"
		"step ( 0 )\n"
		"step ( 0.5 )\n"
		"expectNear ( sound:getVolume (), 0.1, 'sought over half a second' )\n"

		"expectEq ( sound:getAttr ( VEXOKwobSound.ATTR_VOLUME ), sound:getVolume (), 'the attribute is the volume' )\n"
		"sound:setAttr ( VEXOKwobSound.ATTR_VOLUME, 3 )\n"
		"expectEq ( sound:getVolume (), 1, 'attribute writes clamp' )\n"
	));
}

//================================================================//
// VEXOKwobSampleBuffer
//================================================================//

TEST_F ( AudioLuaFixture, SampleBufferDataGoesInAndOut ) {

	// setData counts its start from 1 and setRawData from 0, both in samples: { 7, 8 } from 0
	// loses the 7 and puts the 8 first, while raw data from 3 lands in sample 4. The count given
	// to setRawData is in bytes, two to a sample. Raw samples are divided by 32767, so 16384
	// becomes 0.5000153 and -32767 exactly -1. The setData values are exact in 32-bit floats,
	// which lets the test compare them as text; 0.1 would not come back as 0.1.
	ASSERT_TRUE ( this->RunLua (
		"buffer = VEXOKwobSampleBuffer.new ()\n"
		"expectEq ( #buffer:getData (), 0, 'empty at first' )\n"
		"buffer:prepareBuffer ( 2, 3, 44100 )\n"
		"local bits, channels, frames, rate, length = buffer:getInfo ()\n"
		"expectEq ( bits, 32, 'bits' ) expectEq ( channels, 2, 'channels' ) expectEq ( frames, 3, 'frames' )\n"
		"expectEq ( rate, 44100, 'rate' ) expectEq ( length, 3 / 44100, 'length' )\n"
		"local function data () return table.concat ( buffer:getData (), ' ' ) end\n"
		"expectEq ( data (), '0 0 0 0 0 0', 'six zeros' )\n"

		"buffer:setData ({ 0.25, 'x', 0.5 }, 2 )\n"
		"expectEq ( data (), '0 0.25 0 0.5 0 0', 'from the start index, non-numbers as 0' )\n"
		"buffer:setData ({ 1, 2, 3 }, 5 )\n"
		"expectEq ( data (), '0 0.25 0 0.5 1 2', 'past the end dropped' )\n"
		"buffer:setData ({ 7, 8 }, 0 )\n"
		"expectEq ( data (), '8 0.25 0 0.5 1 2', 'before the start dropped' )\n"
		"buffer:setData ({ 9 }, 7 )\n"
		"expectEq ( data (), '8 0.25 0 0.5 1 2', 'a start past the end writes nothing' )\n"

		// 16384 and -32767, little-endian.
		"local raw = string.char ( 0x00, 0x40, 0x01, 0x80 )\n"
		"buffer:setRawData ( raw, 4, 0 )\n"
		"local samples = buffer:getData ()\n"
		"expectNear ( samples [ 1 ], 0.5000153, 'first raw sample' )\n"
		"expectEq ( samples [ 2 ], -1, 'second raw sample' )\n"
		"buffer:prepareBuffer ( 1, 4, 100 )\n"
		"buffer:setRawData ( raw, 1000 )\n"
		"samples = buffer:getData ()\n"
		"expectNear ( samples [ 1 ], 0.5000153, 'the default start is the first sample' )\n"
		"expectEq ( samples [ 2 ], -1, 'the count is clamped to the string' )\n"
		"expectEq ( samples [ 3 ], 0, 'nothing past the string' )\n"
		"buffer:setRawData ( raw, 4, 3 )\n"
		"expectNear ( buffer:getData ()[ 4 ], 0.5000153, 'clamped to the buffer' )\n"
		"buffer:setRawData ( raw, 1, 0 )\n"
		"expectNear ( buffer:getData ()[ 1 ], 0.5000153, 'one byte is no sample: the first stays' )\n"
	));
}

// Unlike a sound, a buffer keeps its old contents and format when a load fails.
TEST_F ( AudioLuaFixture, SampleBufferRefusalsKeepTheBufferAsItWas ) {

	this->Write ( "noise.wav", "not a sound" );
	// The refused arguments are no channels, rates of zero, below zero and infinity, and a size of
	// 65536 * 65536 = 2^32 samples, which would wrap to 0 in 32 bits. The info kept is that of the
	// first prepareBuffer: 2 frames at 100 a second last 0.02 seconds.
	ASSERT_TRUE ( this->RunLua (
		"buffer = VEXOKwobSampleBuffer.new ()\n"
		"buffer:prepareBuffer ( 1, 2, 100 )\n"
		"buffer:setData ({ 0.5, 0.25 }, 1 )\n"
		"for _, args in ipairs ({{ 0, 3, 44100 }, { 2, 3, 0 }, { 2, 3, -1 }, { 2, 3, 1 / 0 }, { 65536, 65536, 44100 }}) do\n"
		"	buffer:prepareBuffer ( unpack ( args ))\n"
		"	expectEq ( table.concat ( buffer:getData (), ' ' ), '0.5 0.25', table.concat ( args, ', ' ))\n"
		"end\n"
		"buffer:load ( 'noise.wav' )\n"
		"buffer:load ( 'missing.ogg' )\n"
		"expectEq ( table.concat ({ buffer:getInfo ()}, ' ' ), '32 1 2 100 0.02', 'info kept' )\n"
	));
	// Taken once and kept, because TakeLog empties the log and two messages are looked for.
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "VEXOKwobSampleBuffer.prepareBuffer: a buffer needs channels" ), std::string::npos ) << log;
	EXPECT_NE ( log.find ( "error creating sample buffer\n" ), std::string::npos ) << log;
}

TEST_F ( AudioLuaFixture, SampleBufferLoadsAWavAtTheOutputRate ) {

	// Two stereo frames, interleaved left and right. Loading divides by 32768, so 16384 becomes
	// exactly 0.5 and 8192 becomes 0.25, unlike setRawData.
	this->Write ( "pair.wav", Wav ( 2, RATE, { 16384, -16384, 8192, -8192 }));
	ASSERT_TRUE ( this->RunLua (
		"buffer = VEXOKwobSampleBuffer.new ()\n"
		"buffer:load ( 'pair.wav' )\n"
		"expectEq ( table.concat ({ buffer:getInfo ()}, ' ' ), table.concat ({ 32, 2, 2, 44100, 2 / 44100 }, ' ' ), 'info' )\n"
		"expectEq ( table.concat ( buffer:getData (), ' ' ), '0.5 -0.5 0.25 -0.25', 'samples' )\n"
	));
}

TEST_F ( AudioLuaFixture, SoundsFromABufferPlayItsSamplesInPlaceAndKeepThem ) {

	// 1000 frames are far more than the test renders. The three passes before the sound is
	// collected use 12 of them, so silence at the end cannot come from the sound running out.
	ASSERT_TRUE ( this->RunLua (
		"buffer = VEXOKwobSampleBuffer.new ()\n"
		"buffer:prepareBuffer ( 1, 1000, 44100 )\n"
		"sound = VEXOKwobSound.new ()\n"
		"sound:load ( buffer )\n"
		"expectEq ( sound:getLength (), 1000 / 44100, 'length' )\n"
		"sound:play ()\n"
	));
	// A prepared buffer starts out as zeros, so the playing sound is silent.
	EXPECT_EQ ( Render ( 4 )[ 0 ], 0 );

	// The whole buffer is filled, so the next pass reads 0.5 wherever playback has got to.
	ASSERT_TRUE ( this->RunLua (
		"local half = {}\n"
		"for i = 1, 1000 do half [ i ] = 0.5 end\n"
		"buffer:setData ( half, 1 )\n"
	));
	EXPECT_EQ ( Render ( 4 )[ 0 ], KWOB::System::toOutputSample ( 0.5f )) << "the sound follows setData";

	// A new block for the buffer, then the buffer gone: the sound keeps the old one.
	ASSERT_TRUE ( this->RunLua (
		"buffer:prepareBuffer ( 1, 10, 44100 )\n"
		"buffer = nil\n"
		"collectgarbage ()\n"
		"collectgarbage ()\n"
	));
	// Silence here would mean that the sound had gone over to the new block, which holds only
	// zeros.
	EXPECT_EQ ( Render ( 4 )[ 0 ], KWOB::System::toOutputSample ( 0.5f ));

	// Collected while playing: the mixer no longer sees it.
	ASSERT_TRUE ( this->RunLua ( "sound = nil collectgarbage () collectgarbage ()" ));
	EXPECT_EQ ( Render ( 4 )[ 0 ], 0 );
}
