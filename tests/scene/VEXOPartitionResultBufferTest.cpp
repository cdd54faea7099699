// VEXOPartitionResultBuffer: the order of every sort mode with its ties,
// descending modes, the in-place shortcut, the ISO sort's front-to-back
// rules, growth in blocks, result counts past 16 bits, and the best result.
#include "scene/VEXOPartitionResultBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

typedef VEXOPartitionResultBuffer Buffer;

// One result to gather. The brace lists below rely on the field order: priority, the three
// coordinates, then the key passed to PushResult, which decides the order in modes where
// PrepareResults writes no keys.
struct Item {
	int32_t		mPriority;
	float		mX;
	float		mY;
	float		mZ;
	uint32_t	mKey;
};

// Results carry their gather index as sub-primitive, so the order reads back.
void Gather ( Buffer& buffer, const std::vector < Item >& items ) {
	// Starting from zero results lets one buffer serve case after case, and makes i the result's
	// position in gather order.
	buffer.Reset ();
	for ( size_t i = 0; i < items.size (); ++i ) {
		const Item& item = items [ i ];
		TQMetaVec3D < float > loc;
		loc.Init ( item.mX, item.mY, item.mZ );
		TQBox bounds;
		bounds.Init ( loc );
		buffer.PushResult ( nullptr, item.mKey, ( int32_t )i, item.mPriority, loc, bounds );
	}
}

// GetResults is asked after the sort, since sorted results may stand in the scratch storage. An
// order of { 1, 0 } means that the result gathered second now comes first.
std::vector < int32_t > Order ( const Buffer& buffer ) {
	std::vector < int32_t > order;
	for ( uint32_t i = 0; i < buffer.GetTotalResults (); ++i ) {
		order.push_back ( buffer.GetResults ()[ i ].mSubPrimID );
	}
	return order;
}

// Key and priority are 0 for every box, so neither can decide the order: it has to come from the
// boxes.
void GatherBoxes ( Buffer& buffer, const std::vector < TQBox >& boxes ) {
	buffer.Reset ();
	for ( size_t i = 0; i < boxes.size (); ++i ) {
		buffer.PushResult ( nullptr, 0, ( int32_t )i, 0, boxes [ i ].mMin, boxes [ i ]);
	}
}

TQBox Box ( float xMin, float yMin, float zMin, float xMax, float yMax, float zMax ) {
	TQBox box;
	box.mMin.Init ( xMin, yMin, zMin );
	box.mMax.Init ( xMax, yMax, zMax );
	return box;
}

} // namespace

//----------------------------------------------------------------//
TEST ( VEXOPartitionResultBufferTest, EachSortModeOrdersByItsKeyAndKeepsTiesInGatherOrder ) {

	// Priorities 3 and 1 and key 1 each occur twice, to give ties. On x, item 4 holds -0.0 and
	// item 2 holds 0.0: equal as floats, but their keys differ, so 4 comes before 2.
	const std::vector < Item > items = {
		{ 3,	3.0f,	0.0f,	1.0f,	5 },
		{ 1,	-0.5f,	2.0f,	-1.0f,	1 },
		{ 3,	0.0f,	-1.0f,	0.0f,	3 },
		{ -2,	-2.0f,	1.0f,	2.0f,	9 },
		{ 1,	-0.0f,	0.5f,	0.5f,	1 },
	};
	// mScales weighs x, y, z and priority, in that order. The vector rows are the ones that vary
	// it.
	struct Case {
		const char*				mWhat;
		uint32_t				mMode;
		float					mScales [ 4 ];
		std::vector < int32_t >	mOrder;
	};
	// Descending is not ascending read backwards: priority 3 gives 0, 2 and priority 1 gives 1, 4,
	// still in gather order. In the weighted row the sums x + z are 4, -1.5, 0, 0 and 0.5, so
	// items 2 and 3 tie and keep their order.
	const Case cases [] = {
		{ "none",					Buffer::SORT_NONE,										{ 0, 0, 0, 1 },	{ 0, 1, 2, 3, 4 }},
		{ "priority ascending",		Buffer::SORT_PRIORITY_ASCENDING,						{ 0, 0, 0, 1 },	{ 3, 1, 4, 0, 2 }},
		{ "priority descending",	Buffer::SORT_PRIORITY_ASCENDING | Buffer::SORT_DESCENDING,	{ 0, 0, 0, 1 },	{ 0, 2, 1, 4, 3 }},
		{ "x ascending",			Buffer::SORT_X_ASCENDING,								{ 0, 0, 0, 1 },	{ 3, 1, 4, 2, 0 }},
		{ "x descending",			Buffer::SORT_X_ASCENDING | Buffer::SORT_DESCENDING,		{ 0, 0, 0, 1 },	{ 0, 2, 4, 1, 3 }},
		{ "y ascending",			Buffer::SORT_Y_ASCENDING,								{ 0, 0, 0, 1 },	{ 2, 0, 4, 3, 1 }},
		{ "z ascending",			Buffer::SORT_Z_ASCENDING,								{ 0, 0, 0, 1 },	{ 1, 2, 4, 0, 3 }},
		{ "vector as y",			Buffer::SORT_VECTOR_ASCENDING,							{ 0, 1, 0, 0 },	{ 2, 0, 4, 3, 1 }},
		{ "vector as priority",		Buffer::SORT_VECTOR_ASCENDING,							{ 0, 0, 0, 1 },	{ 3, 1, 4, 0, 2 }},
		{ "vector, weighted sum",	Buffer::SORT_VECTOR_ASCENDING,							{ 1, 0, 1, 0 },	{ 1, 2, 3, 4, 0 }},
		{ "gathered keys",			Buffer::SORT_KEY_ASCENDING,								{ 0, 0, 0, 1 },	{ 1, 4, 2, 0, 3 }},
		{ "gathered keys, descending", Buffer::SORT_KEY_ASCENDING | Buffer::SORT_DESCENDING,	{ 0, 0, 0, 1 },	{ 3, 0, 2, 1, 4 }},
		// A descending ISO mode writes no keys: the gathered ones are sorted.
		{ "iso, descending",		Buffer::SORT_ISO | Buffer::SORT_DESCENDING,				{ 0, 0, 0, 1 },	{ 1, 4, 2, 0, 3 }},
	};

	Buffer buffer;
	for ( const Case& test : cases ) {
		Gather ( buffer, items );
		// Prepare comes before Sort and takes the same mode: it writes the keys, where the mode
		// has any to write, and Sort orders by them.
		buffer.PrepareResults ( test.mMode, test.mScales [ 0 ], test.mScales [ 1 ], test.mScales [ 2 ], test.mScales [ 3 ]);
		EXPECT_EQ ( buffer.Sort ( test.mMode ), items.size ()) << test.mWhat;
		EXPECT_EQ ( Order ( buffer ), test.mOrder ) << test.mWhat;
	}
}

//----------------------------------------------------------------//
TEST ( VEXOPartitionResultBufferTest, FloatKeysOrderLikeTheirFloats ) {

	// Raw float bits would fail here: read as unsigned integers, -2.0f is 0xC0000000 and -0.5f is
	// 0xBF000000, the wrong way round, and both lie above every positive float.
	const float ordered [] = { -1e30f, -2.0f, -0.5f, -0.0f, 0.0f, 1e-30f, 3.0f, 1e30f };
	// Each neighbouring pair must be strictly less, which orders the whole list and also keeps
	// -0.0 apart from 0.0.
	for ( size_t i = 1; i < sizeof ( ordered ) / sizeof ( ordered [ 0 ]); ++i ) {
		EXPECT_LT ( Buffer::FloatKey ( ordered [ i - 1 ]), Buffer::FloatKey ( ordered [ i ])) << ordered [ i ];
	}
}

//----------------------------------------------------------------//
TEST ( VEXOPartitionResultBufferTest, ResultsInOrderAreSortedWithoutACopy ) {

	Buffer buffer;
	// The two equal priorities count as being in order, so 1, 2, 2, 7 needs no pass and stays in
	// the main storage.
	Gather ( buffer, {{ 1, 0, 0, 0, 0 }, { 2, 0, 0, 0, 0 }, { 2, 0, 0, 0, 0 }, { 7, 0, 0, 0, 0 }});
	buffer.PrepareResults ( Buffer::SORT_PRIORITY_ASCENDING );
	buffer.Sort ( Buffer::SORT_PRIORITY_ASCENDING );
	EXPECT_TRUE ( buffer.IsInMainBuffer ());

	// One byte differs: one pass, which lands in the scratch storage.
	Gather ( buffer, {{ 2, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0 }});
	buffer.PrepareResults ( Buffer::SORT_PRIORITY_ASCENDING );
	buffer.Sort ( Buffer::SORT_PRIORITY_ASCENDING );
	EXPECT_FALSE ( buffer.IsInMainBuffer ());
	EXPECT_EQ ( Order ( buffer ), ( std::vector < int32_t >{ 1, 0 }));
}

//----------------------------------------------------------------//
TEST ( VEXOPartitionResultBufferTest, IsoSortPutsBoxesBehindOthersAfterThem ) {

	struct Case {
		const char*				mWhat;
		std::vector < TQBox >	mBoxes;
		std::vector < int32_t >	mOrder;
	};
	// In the last case boxes 1 and 2 share x from 0.5 to 1, so the later one goes first, and box 0
	// starts at x = 5, beyond both: 2, 1, 0.
	const Case cases [] = {
		{ "overlapping on every axis: the later first",
			{ Box ( 0, 0, 0, 2, 2, 2 ), Box ( 1, 1, 1, 3, 3, 3 )}, { 1, 0 }},
		{ "the first wholly below the second on x stays first",
			{ Box ( 0, 0, 0, 1, 2, 2 ), Box ( 2, 0, 0, 3, 2, 2 )}, { 0, 1 }},
		{ "the first wholly beyond the second on y goes after it",
			{ Box ( 0, 5, 0, 1, 6, 1 ), Box ( 0, 0, 0, 1, 1, 1 )}, { 1, 0 }},
		// B1 overlaps A, B2 lies beyond A on x: the pending B1 travels with B2.
		{ "an undecided item travels with the next decided one",
			{ Box ( 5, 0, 0, 6, 1, 1 ), Box ( 0, 0, 0, 1, 1, 1 ), Box ( 0.5f, 0, 0, 2, 1, 1 )}, { 2, 1, 0 }},
	};

	Buffer buffer;
	for ( const Case& test : cases ) {
		GatherBoxes ( buffer, test.mBoxes );
		buffer.PrepareResults ( Buffer::SORT_ISO );
		buffer.Sort ( Buffer::SORT_ISO );
		EXPECT_EQ ( Order ( buffer ), test.mOrder ) << test.mWhat;
		for ( uint32_t i = 0; i < buffer.GetTotalResults (); ++i ) {
			// An ISO sort leaves each result's final position in its key, although GatherBoxes
			// pushed 0 for all of them.
			EXPECT_EQ ( buffer.GetResults ()[ i ].mKey, i ) << test.mWhat;
		}
	}
}

//----------------------------------------------------------------//
TEST ( VEXOPartitionResultBufferTest, CapacityDoublesInBlocksAndIsKept ) {

	Buffer buffer;
	// 512 results fill the first block exactly. The 513th doubles it to 1024, and the 1025th
	// doubles that to 2048.
	std::vector < Item > items ( 512, Item { 0, 0, 0, 0, 0 });
	Gather ( buffer, items );
	EXPECT_EQ ( buffer.GetCapacity (), 512u );
	items.push_back ( Item { 0, 0, 0, 0, 0 });
	Gather ( buffer, items );
	EXPECT_EQ ( buffer.GetCapacity (), 1024u );
	items.resize ( 1025, Item { 0, 0, 0, 0, 0 });
	Gather ( buffer, items );
	EXPECT_EQ ( buffer.GetCapacity (), 2048u );
	EXPECT_EQ ( buffer.GetTotalResults (), 1025u );
	// An empty gather sets the count back to 0 but gives no storage back.
	Gather ( buffer, {});
	EXPECT_EQ ( buffer.GetCapacity (), 2048u );
	EXPECT_EQ ( buffer.GetTotalResults (), 0u );
}

//----------------------------------------------------------------//
// Counts of one key byte pass 65,535 here.
TEST ( VEXOPartitionResultBufferTest, SortsMoreResultsThanSixteenBitsCount ) {

	const int32_t total = 70000;
	std::vector < Item > items;
	for ( int32_t i = 0; i < total; ++i ) {
		// Priorities fall from 35000 to 0, mostly in pairs: i = 1 and i = 2 both give 34999. All
		// of them fit in 16 bits, so the two upper bytes are zero in all 70000 results and one
		// byte value is counted 70000 times.
		items.push_back ( Item {( total - i ) / 2, 0, 0, 0, 0 });
	}
	Buffer buffer;
	Gather ( buffer, items );
	buffer.PrepareResults ( Buffer::SORT_PRIORITY_ASCENDING );
	// An assertion, because the loop below reads this many results through a plain pointer.
	ASSERT_EQ ( buffer.Sort ( Buffer::SORT_PRIORITY_ASCENDING ), ( uint32_t )total );

	const VEXOPartitionResult* results = buffer.GetResults ();
	int32_t firstOutOfOrder = -1;
	// Stops at the first bad pair, so a broken sort gives one failure with its index rather than
	// thousands. Equal priorities must still have rising gather indices.
	for ( int32_t i = 1; ( i < total ) && ( firstOutOfOrder < 0 ); ++i ) {
		const VEXOPartitionResult& a = results [ i - 1 ];
		const VEXOPartitionResult& b = results [ i ];
		bool ordered = ( a.mPriority < b.mPriority ) || (( a.mPriority == b.mPriority ) && ( a.mSubPrimID < b.mSubPrimID ));
		firstOutOfOrder = ordered ? -1 : i;
	}
	EXPECT_EQ ( firstOutOfOrder, -1 );
}

//----------------------------------------------------------------//
TEST ( VEXOPartitionResultBufferTest, BestIsTheFirstOfTheLargestKeys ) {

	VEXOProp* props [ 3 ];
	// The addresses 16, 32 and 48 stand for props. The test compares them and does not dereference
	// them.
	for ( uintptr_t i = 0; i < 3; ++i ) {
		props [ i ] = reinterpret_cast < VEXOProp* >(( i + 1 ) * 16 );
	}
	Buffer buffer;
	EXPECT_EQ ( buffer.FindBest (), nullptr );

	TQMetaVec3D < float > loc;
	loc.Init ( 0, 0, 0 );
	TQBox bounds;
	bounds.Init ( loc );
	buffer.PushResult ( props [ 0 ], 0, -1, 1, loc, bounds );
	buffer.PushResult ( props [ 1 ], 0, -1, 5, loc, bounds );
	buffer.PushResult ( props [ 2 ], 0, -1, 5, loc, bounds );
	// FindBest needs the keys but no sort. Priorities 1, 5, 5 make the second prop the first of
	// the largest.
	buffer.PrepareResults ( Buffer::SORT_PRIORITY_ASCENDING );
	EXPECT_EQ ( buffer.FindBest (), props [ 1 ]);
	// Preparing again overwrites the keys of the same results. Descending, the lowest priority has
	// the largest key, so the first prop wins.
	buffer.PrepareResults ( Buffer::SORT_PRIORITY_ASCENDING | Buffer::SORT_DESCENDING );
	EXPECT_EQ ( buffer.FindBest (), props [ 0 ]);
}
