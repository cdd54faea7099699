// TQBlockPool: one free list and one chunk in use per size class.
#include "foundation/TQBlockPool.h"

#include <new>

namespace {

const size_t GRAIN = 16;
const size_t CLASSES = TQBlockPool::MAX_BLOCK / GRAIN;
const size_t CHUNK_SIZE = 64 * 1024;

struct FreeBlock {
	FreeBlock*	mNext;
};

struct SizeClass {
	FreeBlock*	mFree = nullptr;
	char*		mNext = nullptr;	// the unused rest of the current chunk
	char*		mEnd = nullptr;
};

SizeClass sClasses [ CLASSES ];
size_t sBlockBytes = 0;
size_t sChunkBytes = 0;

//----------------------------------------------------------------//
// 1 to CLASSES for the sizes the pool serves, 0 for any other.
size_t ClassOf ( size_t size ) {
	return (( size > 0 ) && ( size <= TQBlockPool::MAX_BLOCK )) ? ( size + GRAIN - 1 ) / GRAIN : 0;
}

} // namespace

//----------------------------------------------------------------//
void* TQBlockPool::Allocate ( size_t size ) {

	size_t index = ClassOf ( size );
	if ( !index ) return ::operator new ( size );

	SizeClass& sizeClass = sClasses [ index - 1 ];
	size_t blockSize = index * GRAIN;
	if ( FreeBlock* block = sizeClass.mFree ) {
		sizeClass.mFree = block->mNext;
		sBlockBytes += blockSize;
		return block;
	}

	if (( size_t )( sizeClass.mEnd - sizeClass.mNext ) < blockSize ) {
		// The rest of a chunk too small for a block stays unused.
		size_t chunkSize = ( CHUNK_SIZE / blockSize ) * blockSize;
		sizeClass.mNext = static_cast < char* >( ::operator new ( chunkSize ));
		sizeClass.mEnd = sizeClass.mNext + chunkSize;
		sChunkBytes += chunkSize;
	}
	sBlockBytes += blockSize;
	void* block = sizeClass.mNext;
	sizeClass.mNext += blockSize;
	return block;
}

//----------------------------------------------------------------//
void TQBlockPool::Free ( void* block, size_t size ) {

	if ( !block ) return;
	size_t index = ClassOf ( size );
	if ( !index ) {
		::operator delete ( block );
		return;
	}
	SizeClass& sizeClass = sClasses [ index - 1 ];
	sBlockBytes -= index * GRAIN;
	FreeBlock* freed = static_cast < FreeBlock* >( block );
	freed->mNext = sizeClass.mFree;
	sizeClass.mFree = freed;
}

//----------------------------------------------------------------//
size_t TQBlockPool::GetBlockBytes () {
	return sBlockBytes;
}

//----------------------------------------------------------------//
size_t TQBlockPool::GetChunkBytes () {
	return sChunkBytes;
}
