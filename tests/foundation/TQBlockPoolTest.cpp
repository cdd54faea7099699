#include "foundation/TQBlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Blocks of one size made one after another lie one after another, a freed
// block is the next one handed out, and blocks keep what is written to them
// while others of their size come and go.
TEST ( TQBlockPool, BlocksOfOneSizeLieInOrderAndTheLastFreedComesBackFirst ) {

	// Sizes no other test of this binary allocates, so each starts a chunk.
	const size_t sizes [] = { 1000, 1768, 2040 };
	for ( size_t size : sizes ) {
		SCOPED_TRACE ( size );
		size_t stride = ( size + 15 ) / 16 * 16;
		std::vector < char* > blocks;
		for ( int i = 0; i < 8; ++i ) {
			blocks.push_back ( static_cast < char* >( TQBlockPool::Allocate ( size )));
			memset ( blocks.back (), i, size );
		}
		for ( size_t i = 1; i < blocks.size (); ++i ) {
			EXPECT_EQ ( blocks [ i ], blocks [ i - 1 ] + stride ) << "block " << i;
		}

		TQBlockPool::Free ( blocks [ 2 ], size );
		TQBlockPool::Free ( blocks [ 5 ], size );
		EXPECT_EQ ( TQBlockPool::Allocate ( size ), blocks [ 5 ]);
		EXPECT_EQ ( TQBlockPool::Allocate ( size ), blocks [ 2 ]);
		EXPECT_EQ ( blocks [ 7 ][ size - 1 ], 7 ) << "untouched by the reuse";

		for ( char* block : blocks ) {
			TQBlockPool::Free ( block, size );
		}
	}
}

// Sizes the pool does not serve go to the global allocator and back.
TEST ( TQBlockPool, LargeBlocksComeFromTheGlobalAllocator ) {

	const size_t size = TQBlockPool::MAX_BLOCK + 1;
	void* block = TQBlockPool::Allocate ( size );
	ASSERT_NE ( block, nullptr );
	memset ( block, 1, size );
	TQBlockPool::Free ( block, size );
	TQBlockPool::Free ( nullptr, 16 );
}
