// TQBlockPool: memory for objects that are made and walked in bulk. Blocks of
// one size come from chunks laid out one block after another and are reused
// last freed first; chunks are never given back. Objects of one class made
// one after another thus lie one after another, and a walk over them in the
// order they were made reads memory in order. Not thread-safe: its users live
// on the main thread.
#pragma once

#include "foundation/TQSanitizer.h"

#include <cstddef>
#include <new>

// Under AddressSanitizer objects come from the global allocator, whose
// quarantine catches a use after free that a reused block would hide.
#ifdef TQ_ADDRESS_SANITIZER
	#define TQ_POOL_OBJECTS 0
#else
	#define TQ_POOL_OBJECTS 1
#endif

class TQBlockPool {
public:
	// Sizes above this go to the global allocator.
	static const size_t MAX_BLOCK = 2048;

	// Throws std::bad_alloc when no memory is left, as operator new does.
	static void*	Allocate			( size_t size );
	// size is the one the block was allocated with.
	static void		Free				( void* block, size_t size );
	// The bytes of the blocks handed out and not freed, and of the chunks
	// taken from the global allocator: what the pooled objects cost.
	static size_t	GetBlockBytes		();
	static size_t	GetChunkBytes		();

	// What a pooled class's operator new and delete call.
	static void* AllocateObject ( size_t size ) {
	#if TQ_POOL_OBJECTS
		return Allocate ( size );
	#else
		return ::operator new ( size );
	#endif
	}

	static void FreeObject ( void* block, size_t size ) {
	#if TQ_POOL_OBJECTS
		Free ( block, size );
	#else
		( void )size;
		::operator delete ( block );
	#endif
	}
};
