// Fuzzes sound files as a game loads them (VEXOKwobSound:load): the choice
// of decoder by the file's first bytes, then the Ogg reader or the
// platform's audio files, loaded into memory and opened for streaming. A
// file either makes a sound of at least one channel and a length that is a
// finite number, or none; whatever a refused file made is released, which
// the leak checker holds to.
//
// Input: the file's bytes, named ".ogg" when there is an odd number of them,
// so that the content alone routes some runs and the name others.
#include "FuzzCheck.h"

#include "audio/KWOBSound.h"
#include "audio/KWOBSystem.h"
#include "foundation/tq_vfs.h"
#include "platform/VEXOAudioOutputUnit.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string gFolder;

//----------------------------------------------------------------//
void Check ( KWOB::Sound* sound ) {

	if ( !sound ) return;
	KWOB::SoundInfo info = sound->GetInfo ();
	FUZZ_CHECK ( info.mChannels > 0 );
	FUZZ_CHECK ( std::isfinite ( info.mLength ) && ( info.mLength >= 0.0 ));
	delete sound;
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerInitialize ( int*, char*** ) {

	// Rendered by no device: the sounds are only made and measured.
	tq_vfs_init ();
	VEXOAudioOutputUnit::SetBackend ( VEXOAudioOutputUnit::BACKEND_PULLED );
	FUZZ_CHECK ( KWOB::System::initialize ( 44100, 881, 0 ));
	char folder [] = "/tmp/fuzz_sound.XXXXXX";
	FUZZ_CHECK ( mkdtemp ( folder ));
	gFolder = folder;
	atexit ([]() { rmdir ( gFolder.c_str ()); });
	return 0;
}

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	std::string path = gFolder + (( size & 1 ) ? "/sound.ogg" : "/sound.dat" );
	FILE* file = fopen ( path.c_str (), "wb" );
	FUZZ_CHECK ( file );
	FUZZ_CHECK ( fwrite ( data, 1, size, file ) == size );
	fclose ( file );

	// In memory, then streamed; neither shares the other's source.
	Check ( KWOB::Sound::create ( path.c_str (), true ));
	Check ( KWOB::Sound::create ( path.c_str (), false ));
	remove ( path.c_str ());
	return 0;
}
