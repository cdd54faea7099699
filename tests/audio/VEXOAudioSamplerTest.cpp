// The microphone sampler over the injecting queue: its format and ring, the
// reads in each form, overruns, pause and stop, a second prepare, refused
// arguments, and a sampler collected while its tone records.
#include "AudioLuaFixture.h"

#include "audio/VEXOAudioSampler.h"

namespace {

// Big-endian 16-bit bytes of the samples, as the queue records them.
std::string BigEndian ( const std::vector < int16_t >& samples ) {
	// The cast to unsigned comes before the shift, so negative samples give their plain bit
	// pattern: -256 is 0xff00 and goes out as 0xff, 0x00.
	std::string bytes;
	for ( int16_t sample : samples ) {
		bytes.push_back (( char )(( uint16_t )sample >> 8 ));
		bytes.push_back (( char )(( uint16_t )sample & 0xff ));
	}
	return bytes;
}

} // namespace

class SamplerFixture : public AudioLuaFixture {
protected:

	void SetUp () override {
		// Chosen again for each test, so a test that selected another backend and ended early does
		// not affect the next one.
		VEXOAudioInputQueue::SetBackend ( VEXOAudioInputQueue::BACKEND_INJECT );
		AudioLuaFixture::SetUp ();
	}

	// The sampler in the Lua global 'sampler'.
	VEXOAudioSampler* Sampler () {
		// The pop leaves the Lua stack as it was. The plain pointer does not keep the object alive
		// for Lua, so callers fetch it anew after the global may have changed.
		lua_getglobal ( this->L, "sampler" );
		VEXOAudioSampler* sampler = VEXOLuaState ( this->L ).GetLuaObject < VEXOAudioSampler >( -1, false );
		lua_pop ( this->L, 1 );
		return sampler;
	}

	// Feeds the sampler's queue as its recording thread would.
	void Record ( const std::vector < int16_t >& samples ) {
		std::string bytes = BigEndian ( samples );
		// There is no queue until a prepare has succeeded. A failed ASSERT leaves only this
		// helper, not the test that called it.
		ASSERT_NE ( this->Sampler ()->GetQueue (), nullptr );
		this->Sampler ()->GetQueue ()->Deliver ( bytes.data (), bytes.size ());
	}

	// A started sampler's slot fills with exactly that many bytes: one
	// byte short, nothing can be read.
	void ExpectSlotBytes ( size_t bytes ) {
		// Needs a prepared sampler and at least one byte, and leaves the sampler stopped. For
		// 44100 it delivers 44099 zero bytes, expects nil, then delivers the last one.
		ASSERT_TRUE ( this->RunLua ( "sampler:start ()" ));
		std::string silence ( bytes - 1, '\0' );
		this->Sampler ()->GetQueue ()->Deliver ( silence.data (), silence.size ());
		ASSERT_TRUE ( this->RunLua ( "expectEq ( sampler:read ( 'raw' ), nil, 'one byte short' )" ));
		// The length is passed on its own because the byte is a zero, which would end a C string.
		this->Sampler ()->GetQueue ()->Deliver ( "\0", 1 );
		std::string check = "expectEq ( #sampler:read ( 'raw' ), " + std::to_string ( bytes ) + ", 'a full slot' ) sampler:stop ()";
		ASSERT_TRUE ( this->RunLua ( check.c_str ()));
	}

	// A started mono sampler at 4 Hz with ring slots of one second (8 bytes).
	void StartSampler ( uint32_t count ) {
		// 4 frames of one 2-byte sample make 8 bytes, so each Record of four samples fills exactly
		// one slot. count is the number of slots in the ring.
		std::string code = "sampler = VEXOAudioSampler.new ()\n"
			"sampler:setFrequency ( 4 )\n"
			"sampler:setNumChannels ( 1 )\n"
			"sampler:prepareBuffer ( 1, " + std::to_string ( count ) + " )\n"
			"sampler:start ()\n";
		ASSERT_TRUE ( this->RunLua ( code.c_str ()));
	}
};

TEST_F ( SamplerFixture, PrepareBufferSizesSlotsFromTheFrequencyAndChannels ) {

	// Preparing says nothing on standard error, at any log level.
	testing::internal::CaptureStderr ();
	ASSERT_TRUE ( this->RunLua (
		"sampler = VEXOAudioSampler.new ()\n"
		"sampler:setFrequency ( 44100 )\n"
		"sampler:setNumChannels ( 1 )\n"
		"sampler:prepareBuffer ( 0.5, 4 )\n"
	));
	EXPECT_EQ ( testing::internal::GetCapturedStderr (), "" );
	ASSERT_TRUE ( this->Sampler ()->IsPrepared ());
	// Half a second at 44100 Hz is 22050 frames of 2 bytes each.
	this->ExpectSlotBytes ( 44100 );

	// This reference belongs to the current queue, so it must not be used once the next
	// prepareBuffer has replaced that queue.
	const VEXOAudioStreamFormat& format = this->Sampler ()->GetQueue ()->GetFormat ();
	EXPECT_EQ ( format.mSampleRate, 44100.0 );
	EXPECT_EQ ( format.mFormatID, ( uint32_t )VEXOAudioStreamFormat::FORMAT_LINEAR_PCM );
	EXPECT_EQ ( format.mFormatFlags, 14u );
	EXPECT_EQ ( format.mBytesPerPacket, 2u );
	EXPECT_EQ ( format.mFramesPerPacket, 1u );
	EXPECT_EQ ( format.mBytesPerFrame, 2u );
	EXPECT_EQ ( format.mChannelsPerFrame, 1u );
	EXPECT_EQ ( format.mBitsPerChannel, 16u );

	// Stereo at the defaults: one second in each of five slots.
	ASSERT_TRUE ( this->RunLua ( "sampler:setNumChannels ( 2 ) sampler:prepareBuffer ()" ));
	// The frequency is still 44100: one second of 2 channels at 2 bytes is 44100 * 4 = 176400
	// bytes.
	this->ExpectSlotBytes ( 176400 );
}

TEST_F ( SamplerFixture, ReadsConvertTheOldestSlotInEachForm ) {

	this->StartSampler ( 8 );
	// Values that tell the conversions apart: 'char' keeps the high byte, so 16384 becomes 64 and
	// 1 becomes 0, while 'float' divides by 32768, so -256 becomes -1 / 128.
	const std::vector < int16_t > samples = { 16384, -32768, -256, 1 };
	// Five equal slots for the five reads that succeed below. The ring holds eight, so none is
	// lost to an overrun, and the refused 'double' must not use one up.
	for ( int i = 0; i < 5; ++i ) this->Record ( samples );

	// The samples arrive big-endian, but 'raw' gives them in the machine's order: 16384, 0x4000,
	// reads as 0x00, 0x40 on a little-endian machine.
	ASSERT_TRUE ( this->RunLua (
		"expectEq ( sampler:read ( 'double' ), nil, 'an unknown format' )\n"
		"expectEq ( table.concat ( sampler:read ( 'short' ), ' ' ), '16384 -32768 -256 1', 'short' )\n"
		"expectEq ( table.concat ( sampler:read ( 'char' ), ' ' ), '64 -128 -1 0', 'char' )\n"
		"expectEq ( table.concat ( sampler:read (), ' ' ), table.concat ({ 0.5, -1, -1 / 128, 1 / 32768 }, ' ' ), 'float' )\n"
		"expectEq ( sampler:read ( 'raw' ), string.char ( 0x00, 0x40, 0x00, 0x80, 0x00, 0xff, 0x01, 0x00 ), 'raw, in the machine order' )\n"
		"expectEq ( type ( sampler:read ( 'float' )), 'table', 'the unknown format took nothing' )\n"
		"expectEq ( sampler:read (), nil, 'drained' )\n"
	));
}

TEST_F ( SamplerFixture, AnOverrunDropsTheOldestAndReadsStayInOrder ) {

	this->StartSampler ( 4 );
	// Six slots go into a ring of four, so 1 and 2 are lost and 3 to 6 remain. The counter is an
	// int16_t because an int in the braces would be a narrowing conversion, which does not
	// compile.
	for ( int16_t i = 1; i <= 6; ++i ) this->Record ({ i, i, i, i });
	ASSERT_TRUE ( this->RunLua (
		"for expected = 3, 6 do expectEq ( sampler:read ( 'short' )[ 1 ], expected, 'slot' ) end\n"
		"expectEq ( sampler:read (), nil, 'drained' )\n"
	));

	// Part of a slot's worth waits in the queue's buffer.
	this->Record ({ 7, 7 });
	ASSERT_TRUE ( this->RunLua ( "expectEq ( sampler:read (), nil, 'half a slot' )" ));
	// The two 7s complete the slot begun before. The two 8s start the next one and must not show
	// up in this read.
	this->Record ({ 7, 7, 8, 8 });
	ASSERT_TRUE ( this->RunLua ( "expectEq ( table.concat ( sampler:read ( 'short' ), ' ' ), '7 7 7 7', 'completed' )" ));
}

TEST_F ( SamplerFixture, PauseKeepsWhatWasRecordedAndStopStopsTheQueue ) {

	this->StartSampler ( 4 );
	this->Record ({ 1, 1, 1, 1 });
	ASSERT_TRUE ( this->RunLua ( "sampler:pause ()" ));
	// Delivered during the pause, so it is lost, while the slot recorded before the pause can
	// still be read.
	this->Record ({ 2, 2, 2, 2 });
	ASSERT_TRUE ( this->RunLua (
		"expectEq ( sampler:read ( 'short' )[ 1 ], 1, 'recorded before the pause' )\n"
		"expectEq ( sampler:read (), nil, 'dropped while paused' )\n"
		"sampler:resume ()\n"
	));
	this->Record ({ 3, 3, 3, 3 });
	ASSERT_TRUE ( this->RunLua ( "expectEq ( sampler:read ( 'short' )[ 1 ], 3, 'resumed' ) sampler:stop ()" ));
	EXPECT_FALSE ( this->Sampler ()->GetQueue ()->IsRunning ());
	// The ring was emptied by the read above, so the nil that follows shows that this delivery was
	// dropped. Reading 5 first after the restart shows that it was not kept for later either.
	this->Record ({ 4, 4, 4, 4 });
	ASSERT_TRUE ( this->RunLua ( "expectEq ( sampler:read (), nil, 'stopped' ) sampler:start ()" ));
	this->Record ({ 5, 5, 5, 5 });
	ASSERT_TRUE ( this->RunLua ( "expectEq ( sampler:read ( 'short' )[ 1 ], 5, 'restarted' )" ));
}

TEST_F ( SamplerFixture, ASecondPrepareReplacesTheQueueAndRing ) {

	this->StartSampler ( 4 );
	this->Record ({ 1, 1, 1, 1 });
	// The old queue is freed first, so the new one may well have its
	// address: what shows the replacement is the empty ring and its slots.
	ASSERT_TRUE ( this->RunLua ( "sampler:prepareBuffer ( 0.5, 2 )" ));
	EXPECT_FALSE ( this->Sampler ()->GetQueue ()->IsRunning ());
	ASSERT_TRUE ( this->RunLua ( "expectEq ( sampler:read (), nil, 'a new ring' ) sampler:start ()" ));
	// Half a second at 4 Hz is two samples, so this fills a new slot but would be only half of an
	// old one.
	this->Record ({ 2, 2 });
	ASSERT_TRUE ( this->RunLua ( "expectEq ( table.concat ( sampler:read ( 'short' ), ' ' ), '2 2', 'half-second slots' )" ));
}

TEST_F ( SamplerFixture, BadArgumentsAndFailedCallsAreReported ) {

	struct Case { const char* code; const char* message; };
	// Each code runs on a new sampler with only its channels set. 0 / 0 gives NaN. 2000 exceeds
	// the buffer count, while 1e9 seconds in a single buffer exceeds the size limit: 8000 * 2 *
	// 1e9 bytes.
	const Case cases [] = {
		{ "sampler:start ()", "AudioQueueStart failed\n" },
		{ "sampler:prepareBuffer ()", "AudioQueueNewInput failed\n" },	// no frequency yet
		{ "sampler:setFrequency ( 8000 ) sampler:prepareBuffer ( -1 )", "invalid arg?" },
		{ "sampler:setFrequency ( 8000 ) sampler:prepareBuffer ( 0 / 0 )", "invalid arg?" },
		{ "sampler:setFrequency ( 8000 ) sampler:prepareBuffer ( 1, 2000 )", "at most 1024 buffers" },
		{ "sampler:setFrequency ( 8000 ) sampler:prepareBuffer ( 1e9, 1 )", "at most 1024 buffers and 64 MiB" },
		{ "sampler:setFrequency ( 8000 ) sampler:prepareBuffer ( 0, 1 )", "AudioQueueAllocateBuffer failed\n" },
	};
	for ( const Case& c : cases ) {
		std::string code = std::string ( "sampler = VEXOAudioSampler.new () sampler:setNumChannels ( 1 )\n" ) + c.code + "\n"
			"expectEq ( sampler:read (), nil, 'nothing to read' )";
		// Standard error is captured only to keep it out of the test output; the message is looked
		// for in the log.
		testing::internal::CaptureStderr ();
		ASSERT_TRUE ( this->RunLua ( code.c_str ())) << c.code;
		testing::internal::GetCapturedStderr ();
		std::string log = this->TakeLog ();
		EXPECT_NE ( log.find ( c.message ), std::string::npos ) << c.code << "\n" << log;
		EXPECT_FALSE ( this->Sampler ()->IsPrepared ()) << c.code;
	}

	// A refused call keeps the ring it had.
	this->StartSampler ( 2 );
	this->Record ({ 1, 1, 1, 1 });
	// 5000 buffers are over the limit. The call must be refused before the old ring is touched, so
	// the slot recorded earlier can still be read.
	ASSERT_TRUE ( this->RunLua ( "sampler:prepareBuffer ( 1, 5000 ) expectEq ( sampler:read ( 'short' )[ 1 ], 1, 'kept' )" ));
}

TEST_F ( SamplerFixture, ASamplerRecordingATonesIsCollectedCleanly ) {

	// Set before prepareBuffer, which creates the queue, so that this sampler's queue makes its
	// own tone and needs no Deliver.
	VEXOAudioInputQueue::SetBackend ( VEXOAudioInputQueue::BACKEND_TONE );
	testing::internal::CaptureStderr ();
	ASSERT_TRUE ( this->RunLua (
		"sampler = VEXOAudioSampler.new ()\n"
		"sampler:setFrequency ( 8000 )\n"
		"sampler:setNumChannels ( 2 )\n"
		"sampler:prepareBuffer ( 0.02, 3 )\n"
		"sampler:start ()\n"
	));
	testing::internal::GetCapturedStderr ();
	VEXOAudioSampler* sampler = this->Sampler ();
	std::vector < uint8_t > bytes;
	// The tone arrives in its own time, so the test polls until a slot is full. 0.02 s at 8000 Hz
	// is 160 frames of 4 bytes, 640 in all.
	ASSERT_TRUE ( AudioTest::WaitFor ([ & ] { return sampler->TakeOldest ( bytes ); }));
	ASSERT_EQ ( bytes.size (), 640u );

	// Half scale, the same on both channels.
	int peak = 0;
	// One step is one stereo frame: two bytes for the left sample, then two for the right.
	for ( size_t i = 0; i < bytes.size (); i += 4 ) {
		// TakeOldest gives the bytes as recorded, high byte first. Going through uint16_t and then
		// int16_t restores the sign: 0xff, 0x00 becomes -256.
		int16_t left = ( int16_t )( uint16_t )(( bytes [ i ] << 8 ) | bytes [ i + 1 ]);
		int16_t right = ( int16_t )( uint16_t )(( bytes [ i + 2 ] << 8 ) | bytes [ i + 3 ]);
		ASSERT_EQ ( left, right );
		peak = std::max ( peak, std::abs (( int )left ));
	}
	// Half of 32768 is 16384, the upper bound. The lower bound rules out silence and a much weaker
	// tone.
	EXPECT_GT ( peak, 15000 );
	EXPECT_LE ( peak, 16384 );

	// The sampler is dropped without a stop, so collecting it has to end a recording in progress.
	// The pointer taken above is invalid from here on. Lua runs an object's finalizer in one cycle
	// and frees its memory in a later one, so there are two calls.
	ASSERT_TRUE ( this->RunLua ( "sampler = nil collectgarbage () collectgarbage ()" ));
	VEXOAudioInputQueue::SetBackend ( VEXOAudioInputQueue::BACKEND_INJECT );
}
