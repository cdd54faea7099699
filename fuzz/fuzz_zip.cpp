// Fuzzes zip archive opening and entry reading: the input is the archive.
// Every entry of its directory is opened and read front to back; then reads
// after seeks across block edges must agree with that first pass, whether
// the entry was cached whole or streamed.
#include "FuzzCheck.h"

#include "foundation/TQZipFileArchive.h"
#include "foundation/TQZipStream.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const size_t	MAX_ENTRIES		= 64;
const size_t	MAX_DECODED		= 1 << 24;
const int		MAX_DEPTH		= 64;		// the tree is walked recursively, so a deep chain is cut short

//----------------------------------------------------------------//
std::string ArchivePath () {

	const char* folder = getenv ( "TMPDIR" );
	return std::string ( folder && *folder ? folder : "/tmp" ) + "/vexo-fuzz-zip-" + std::to_string ( getpid ()) + ".zip";
}

//----------------------------------------------------------------//
void CheckRead ( TQZipStream& stream, const std::vector < uint8_t >& reference, size_t size ) {

	size_t before = stream.Tell ();
	std::vector < uint8_t > buffer ( size );
	size_t count = stream.Read ( buffer.data (), size );
	FUZZ_CHECK ( count <= size );
	FUZZ_CHECK ( stream.Tell () == before + count );
	// A later read may fail where the first pass did not, never disagree with it.
	if ( count == 0 ) return;
	FUZZ_CHECK ( before + count <= reference.size ());
	FUZZ_CHECK ( memcmp ( buffer.data (), reference.data () + before, count ) == 0 );
}

//----------------------------------------------------------------//
void ReadEntry ( const std::shared_ptr < const TQZipFileArchive >& archive, const std::string& path ) {

	TQZipStream* stream = TQZipStream::Open ( archive, path.c_str ());
	if ( !stream ) return;

	std::vector < uint8_t > reference;
	uint8_t buffer [ 3000 ];	// not a multiple of the block size, so reads straddle block edges
	while ( reference.size () < MAX_DECODED ) {
		size_t count = stream->Read ( buffer, sizeof ( buffer ));
		FUZZ_CHECK ( count <= sizeof ( buffer ));
		if ( count == 0 ) break;
		reference.insert ( reference.end (), buffer, buffer + count );
	}
	FUZZ_CHECK ( reference.size () <= stream->GetLength ());

	const long length = ( long )stream->GetLength ();
	const long edge = TQZipStream::BLOCK_SIZE;
	const long targets [] = { 0, edge - 1, edge, edge + 1, 3 * edge + 7, length / 2, length - 1, length };
	for ( long target : targets ) {
		if ( target < 0 || stream->Seek ( target, SEEK_SET ) != 0 ) continue;
		FUZZ_CHECK ( stream->Tell () == ( size_t )target );
		CheckRead ( *stream, reference, edge + 5 );
		if ( stream->Seek ( -( long )( edge + 3 ), SEEK_CUR ) == 0 ) {
			CheckRead ( *stream, reference, 9 );
		}
	}
	size_t before = stream->Tell ();
	FUZZ_CHECK ( stream->Seek ( length + 1, SEEK_SET ) == -1 );
	FUZZ_CHECK ( stream->Seek ( -1, SEEK_SET ) == -1 );
	FUZZ_CHECK ( stream->Tell () == before );
	if ( stream->Seek ( -1, SEEK_END ) == 0 ) {
		CheckRead ( *stream, reference, 4 );
	}
	stream->Close ();
	delete stream;
}

//----------------------------------------------------------------//
void CollectEntries ( const TQZipFileDir* dir, const std::string& prefix, int depth, std::vector < std::string >& paths ) {

	if ( depth > MAX_DEPTH ) return;
	for ( const TQZipFileEntry* entry = dir->mChildFiles; entry && paths.size () < MAX_ENTRIES; entry = entry->mNext ) {
		paths.push_back ( prefix + entry->mName.c_str ());
	}
	for ( const TQZipFileDir* child = dir->mChildDirs; child && paths.size () < MAX_ENTRIES; child = child->mNext ) {
		CollectEntries ( child, prefix + child->mName.c_str (), depth + 1, paths );
	}
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	static const std::string path = ArchivePath ();
	FILE* file = fopen ( path.c_str (), "wb" );
	FUZZ_CHECK ( file );
	FUZZ_CHECK ( fwrite ( data, 1, size, file ) == size );
	FUZZ_CHECK ( fclose ( file ) == 0 );

	std::shared_ptr < TQZipFileArchive > archive = std::make_shared < TQZipFileArchive >();
	if ( archive->Open ( path.c_str ()) == 0 ) {
		const TQZipFileDir* root = archive->FindDir ( "" );
		FUZZ_CHECK ( root );
		std::vector < std::string > paths;
		CollectEntries ( root, "", 0, paths );
		for ( const std::string& entry : paths ) {
			ReadEntry ( archive, entry );
		}
	}
	archive.reset ();
	unlink ( path.c_str ());
	return 0;
}
