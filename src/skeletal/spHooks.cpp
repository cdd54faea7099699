// spHooks: the runtime's allocation and host hooks and the C library file
// reader the read-file hook starts with.
#include "skeletal/spHooks.h"

#include "foundation/TQVfsFile.h"

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void* ( *spAllocate )( size_t size ) = malloc;
void ( *spRelease )( void* block ) = free;

spReadFileFunc ReadFileHook = spReadFile;
spCreateTextureFunc CreateTextureHook = nullptr;
spDisposeTextureFunc DisposeTextureHook = nullptr;

//----------------------------------------------------------------//
void* spAllocateZeroed ( size_t count, size_t size ) {

	if ( size && ( count > SIZE_MAX / size )) return nullptr;
	size_t bytes = count * size;
	// A block of its own even for no bytes, so that null always means failure.
	void* block = spAllocate ( bytes ? bytes : 1 );
	if ( block ) {
		memset ( block, 0, bytes );
	}
	return block;
}

//----------------------------------------------------------------//
char* spCopyString ( const char* text ) {
	return text ? spCopyString ( text, strlen ( text )) : nullptr;
}

//----------------------------------------------------------------//
char* spCopyString ( const char* text, size_t length ) {

	if ( length == SIZE_MAX ) return nullptr;
	char* copy = static_cast < char* >( spAllocate ( length + 1 ));
	if ( copy ) {
		memcpy ( copy, text, length );
		copy [ length ] = 0;
	}
	return copy;
}

//----------------------------------------------------------------//
void spReplaceString ( char** field, const char* text ) {

	char* copy = spCopyString ( text );
	spRelease ( *field );
	*field = copy;
}

//----------------------------------------------------------------//
char* spReadFile ( const char* path, int* length ) {

	// The open never waits on a FIFO, and refuses a folder.
	struct stat info;
	FILE* file = path ? TQVfsFile::OpenPlainStream ( path, "rb", nullptr, &info ) : nullptr;
	if ( !file ) return nullptr;

	char* buffer = nullptr;
	if ( S_ISREG ( info.st_mode ) && ( fseek ( file, 0, SEEK_END ) == 0 )) {
		long size = ftell ( file );
		if (( size >= 0 ) && ( size < INT_MAX ) && ( fseek ( file, 0, SEEK_SET ) == 0 )) {
			buffer = static_cast < char* >( spAllocate (( size_t )size + 1 ));
			if ( buffer && ( fread ( buffer, 1, ( size_t )size, file ) == ( size_t )size )) {
				buffer [ size ] = 0;
				*length = ( int )size;
			}
			else {
				spRelease ( buffer );
				buffer = nullptr;
			}
		}
	}
	fclose ( file );
	return buffer;
}
