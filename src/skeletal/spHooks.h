// spHooks: what the skeletal-animation runtime takes from its host. Every
// record is allocated zero-filled through the two allocation hooks; files
// are read and page textures made and released through the three host
// hooks, which the engine's skeletal start-up fills in. The runtime itself
// needs nothing else of the engine.
#pragma once

#include <cstddef>

struct spAtlasSheet;

// Process-wide allocation hooks, the C library's malloc and free.
extern void*	( *spAllocate )			( size_t size );
extern void		( *spRelease )			( void* block );

// count × size zero-filled bytes; null when the product overflows or the
// allocation fails.
void*			spAllocateZeroed		( size_t count, size_t size );
// A new zero-filled record; null when the allocation fails.
template < typename RECORD >
RECORD*			spNewRecord				() { return static_cast < RECORD* >( spAllocateZeroed ( 1, sizeof ( RECORD ))); }

// An owned, NUL-terminated copy (null for null).
char*			spCopyString			( const char* text );
// An owned copy of length bytes, NUL-terminated.
char*			spCopyString			( const char* text, size_t length );
// Replaces an owned string field with a copy of text, releasing the old one.
void			spReplaceString			( char** field, const char* text );

// A new zero-filled record with a copy of name in its name field; null
// when either allocation fails.
template < typename RECORD >
RECORD* spNewNamedRecord ( const char* name ) {
	RECORD* record = spNewRecord < RECORD >();
	if ( !record ) return nullptr;
	record->name = spCopyString ( name );
	if ( !record->name ) {
		spRelease ( record );
		return nullptr;
	}
	return record;
}

// The whole file followed by one NUL byte, in a block made through
// spAllocate, and its length without the NUL; null when the file is not a
// regular file that can be read whole.
typedef char*	( *spReadFileFunc )		( const char* path, int* length );
// Sets the page's texture, width and height (none and 0 when it fails).
typedef void	( *spCreateTextureFunc )( spAtlasSheet* page, const char* path );
// Releases the page's texture.
typedef void	( *spDisposeTextureFunc )( spAtlasSheet* page );

// ReadFileHook starts as spReadFile. Until the host installs the texture
// hooks (null), pages have no texture and size 0.
extern spReadFileFunc		ReadFileHook;
extern spCreateTextureFunc	CreateTextureHook;
extern spDisposeTextureFunc	DisposeTextureHook;

// Reads a file with the C library, relative to the process's current folder.
char*			spReadFile				( const char* path, int* length );
