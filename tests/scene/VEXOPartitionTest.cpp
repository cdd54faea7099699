// VEXOPartition: placement by extent into levels and the side lists, every
// gather kind with masks, the wrap of distant cells, props moving between
// cells and partitions, priorities, and level and plane changes that take
// effect at the next node update.
#include "scene/SceneFixtures.h"

#include "core/VEXOLuaRegistration.h"
#include "foundation/TQFrustum.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOPartitionResultMgr.h"
#include "scene/VEXOProp.h"
#include "sim/VEXONodeMgr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

//----------------------------------------------------------------//
// A prop that can stand unbounded and shows where the partition put it.
class PartitionTestProp : public VEXOProp {
public:
	// Read when the partition asks for the bounds, so changing it on a placed prop needs
	// ScheduleUpdate and a node update to take effect.
	bool		mGlobal = false;

	PartitionTestProp () { this->SetType < PartitionTestProp, VEXOProp >( this ); }
	// Null while the prop is in no level, as when it is oversize or empty.
	const VEXOPartitionLevel* GetLevel () const { return this->mLevel; }
	void SetMask ( uint32_t mask ) { this->mMask = mask; }
	void SetPriority ( int32_t priority ) { this->mPriority = priority; }

	// A global prop keeps its box too, which only the ray gather tests.
	uint32_t GetPropBounds ( TQBox& bounds ) override {
		// The base call runs for global props as well because it fills in the box. Only the
		// returned status is replaced.
		uint32_t status = VEXOProp::GetPropBounds ( bounds );
		return this->mGlobal ? ( uint32_t )BOUNDS_GLOBAL : status;
	}
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < PartitionTestProp > >(); }
	const char* TypeName () const override { return "PartitionTestProp"; }
};

//----------------------------------------------------------------//
// A partition whose next priority a test can set.
class CountingPartition : public VEXOPartition {
public:
	// Sets the counter directly, as reaching its end by inserting props would take over two
	// billion of them.
	void SetNextPriority ( int32_t priority ) { this->mNextPriority = priority; }
};

//----------------------------------------------------------------//
class VEXOPartitionTest : public VEXOSceneFixture {
protected:

	// The order matters. The base fixture comes first, and the factory must be registered before a
	// script calls PartitionTestProp.new. The partition is the first object made, so it is object1
	// and the first prop a test adds is object2, a name some tests use in their scripts.
	void SetUp () override {
		VEXOSceneFixture::SetUp ();
		VEXOLuaState state ( this->L );
		RegisterFactory < PartitionTestProp >( state );
		this->mPartition = this->NewObject < VEXOPartition >( "VEXOPartition" );
		// Every gather of the fixture writes into this one buffer, so the results of one last
		// until the next.
		this->mResults = &GetGlobal < VEXOPartitionResultMgr >()->GetBuffer ();
	}

	// A new object of the Lua class, kept alive by a Lua global of the test.
	template < typename TYPE >
	TYPE* NewObject ( const char* className ) {
		// The counter gives each object a global of its own. Reusing a name would drop the earlier
		// object's reference and let Lua collect it while mProps still points to it.
		std::string name = "object" + std::to_string ( ++this->mObjects );
		std::string code = name + " = " + className + ".new ()";
		EXPECT_TRUE ( this->RunLua ( code.c_str ()));
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, name.c_str ());
		TYPE* object = state.GetLuaObject < TYPE >( -1, false );
		// The global still refers to the object, so taking it off the stack does not free it.
		lua_pop ( this->L, 1 );
		return object;
	}

	// A prop over the box ( x0, y0 ) - ( x1, y1 ), z from 0 to 1, in the partition.
	PartitionTestProp* AddProp ( float x0, float y0, float x1, float y1, VEXOPartition* partition = nullptr ) {
		// The prop is inserted here but gets its cell at the next UpdateNodes, so a gather made
		// before that does not test its placement.
		PartitionTestProp* prop = this->NewObject < PartitionTestProp >( "PartitionTestProp" );
		this->mProps.push_back ( prop );
		// NewObject has just raised the counter, so this builds the name of the prop made above.
		std::string name = "object" + std::to_string ( this->mObjects );
		char code [ 256 ];
		snprintf ( code, sizeof ( code ), "%s:setBounds ( %g, %g, 0, %g, %g, 1 )", name.c_str (), x0, y0, x1, y1 );
		EXPECT_TRUE ( this->RunLua ( code ));
		( partition ? partition : this->mPartition )->InsertProp ( *prop );
		return prop;
	}

	// Runs the updates that are due. Tests call it after adding or moving props, or changing
	// levels or the plane, and before they look at the placement.
	void UpdateNodes () {
		GetGlobal < VEXONodeMgr >()->Update ();
	}

	// Indices into mProps of the gathered props, in gather order.
	std::vector < int > Found () const {
		// Pointers become indices so that expectations can be written as short lists. A prop that
		// is not in mProps, such as one made with NewObject alone, would come out as mProps.size
		// ().
		std::vector < int > found;
		for ( uint32_t i = 0; i < this->mResults->GetTotalResults (); ++i ) {
			VEXOProp* prop = this->mResults->GetResults ()[ i ].mProp;
			found.push_back (( int )( std::find ( this->mProps.begin (), this->mProps.end (), prop ) - this->mProps.begin ()));
		}
		return found;
	}

	// The corners are stored as passed, so a test can hand them over in reverse. The box is flat
	// at z = 0, where it touches the props, whose z runs from 0 to 1.
	std::vector < int > GatherBox ( float x0, float y0, float x1, float y1, uint32_t mask = 0 ) {
		TQBox box;
		box.mMin.Init ( x0, y0, 0.0f );
		box.mMax.Init ( x1, y1, 0.0f );
		this->mPartition->GatherProps ( *this->mResults, nullptr, box, mask );
		return this->Found ();
	}

	// z is 0.5, halfway through the props' depth, so the point ( 0.5, 0.5 ) lies inside the unit
	// prop on the XZ plane as well.
	std::vector < int > GatherPoint ( float x, float y, uint32_t mask = 0 ) {
		TQVec3D point;
		point.Init ( x, y, 0.5f );
		this->mPartition->GatherProps ( *this->mResults, nullptr, point, mask );
		return this->Found ();
	}

	// The direction goes in as given, without being normalized, and has no z part.
	std::vector < int > GatherRay ( float x, float y, float dx, float dy, uint32_t mask = 0 ) {
		TQVec3D origin;
		origin.Init ( x, y, 0.5f );
		TQVec3D direction;
		direction.Init ( dx, dy, 0.0f );
		this->mPartition->GatherProps ( *this->mResults, nullptr, origin, direction, mask );
		return this->Found ();
	}

	// The view volume over ( x0, y0 ) - ( x1, y1 ), z from -1 to 1.
	std::vector < int > GatherFrustum ( float x0, float y0, float x1, float y1 ) {
		TQAffine3D affine;
		affine.Ident ();
		// The matrix takes the cube from -1 to 1 onto the wanted volume: half the width and height
		// as scale, the centre as translation. From 2.5 to 18 that is 10.25 plus or minus 7.75. z
		// keeps its scale of 1.
		affine.m [ 0 ] = ( x1 - x0 ) * 0.5f;
		affine.m [ 4 ] = ( y1 - y0 ) * 0.5f;
		affine.m [ 9 ] = ( x0 + x1 ) * 0.5f;
		affine.m [ 10 ] = ( y0 + y1 ) * 0.5f;
		TQMetaMatrix4x4 < float > matrix;
		matrix.Init ( affine );
		TQFrustum frustum;
		frustum.Init ( matrix );
		this->mPartition->GatherProps ( *this->mResults, nullptr, frustum, 0 );
		return this->Found ();
	}

	// Used where the gather order does not matter. Sorting keeps duplicates, so a prop found twice
	// still fails the comparison.
	static std::vector < int > Sorted ( std::vector < int > found ) {
		std::sort ( found.begin (), found.end ());
		return found;
	}

	VEXOPartition*						mPartition = nullptr;
	VEXOPartitionResultBuffer*			mResults = nullptr;
	// The props added by AddProp, in order. Lua owns them, and the globals made in NewObject keep
	// these pointers valid.
	std::vector < PartitionTestProp* >	mProps;
	int									mObjects = 0;
};

typedef std::vector < int > Props;

} // namespace

//----------------------------------------------------------------//
TEST_F ( VEXOPartitionTest, PropsGoToTheSmallestLevelThatHoldsThem ) {

	// The cell sizes 10, 1, 4, 4 are deliberately out of order: the choice has to go by size, not
	// by index.
	this->mPartition->ReserveLevels ( 4 );
	this->mPartition->SetLevel ( 0, 10.0f, 4, 4 );
	this->mPartition->SetLevel ( 1, 1.0f, 4, 4 );
	this->mPartition->SetLevel ( 2, 4.0f, 4, 4 );
	this->mPartition->SetLevel ( 3, 4.0f, 4, 4 );

	// mLevel is the index of the expected level, or -1 for the oversize list and -2 for the empty
	// one.
	struct Case { const char* mWhat; float mExtent; int mLevel; };
	const Case cases [] = {
		{ "smaller than the smallest cell",	0.5f,	1 },
		{ "exactly one cell",				1.0f,	1 },
		{ "a little larger",				1.01f,	2 },
		{ "equal cell sizes: the earlier",	4.0f,	2 },
		{ "the largest cells",				9.0f,	0 },
		{ "larger than every cell",			10.5f,	-1 },
		{ "no extent on the plane",			0.0f,	-2 },
	};

	for ( const Case& test : cases ) {
		// The box is half as high as it is wide, so the larger side has to decide. With an extent
		// of 0 it still reaches from 0 to 1 in z, which does not count on the XY plane.
		PartitionTestProp* prop = this->AddProp ( 3.0f, 3.0f, 3.0f + test.mExtent, 3.0f + ( test.mExtent * 0.5f ));
		this->UpdateNodes ();
		if ( test.mLevel >= 0 ) {
			ASSERT_TRUE ( prop->GetLevel ()) << test.mWhat;
			EXPECT_EQ ( prop->GetLevel ()->GetCellSize (), test.mLevel == 0 ? 10.0f : test.mLevel == 1 ? 1.0f : 4.0f ) << test.mWhat;
			EXPECT_FALSE ( this->mPartition->IsOversize ( *prop )) << test.mWhat;
		}
		else {
			EXPECT_FALSE ( prop->GetLevel ()) << test.mWhat;
			EXPECT_EQ ( this->mPartition->IsOversize ( *prop ), test.mLevel == -1 ) << test.mWhat;
			EXPECT_EQ ( this->mPartition->IsEmpty ( *prop ), test.mLevel == -2 ) << test.mWhat;
		}
	}

	// A level of the right size but without cells is never chosen.
	this->mPartition->SetLevel ( 1, 1.0f, 0, 4 );
	this->UpdateNodes ();
	// The first prop, 0.5 wide, was in the level with cells of 1. With that level out of the
	// running, the next size that holds it is 4.
	EXPECT_EQ ( this->mProps [ 0 ]->GetLevel ()->GetCellSize (), 4.0f );
}

//----------------------------------------------------------------//
TEST_F ( VEXOPartitionTest, GathersFindWhatTheyReachInEveryLevelAndSideList ) {

	this->mPartition->ReserveLevels ( 2 );
	// Four cells of 2 repeat every 8 units, so x = 16 falls into the same cell as x = 0. That is
	// how props 0 and 1 come to share cells.
	this->mPartition->SetLevel ( 0, 2.0f, 4, 4 );
	this->mPartition->SetLevel ( 1, 8.0f, 2, 2 );

	this->AddProp ( 0.0f, 0.0f, 1.0f, 1.0f );			// 0: small, near the origin
	this->AddProp ( 16.0f, 0.0f, 17.0f, 1.0f );			// 1: small, shares the cells of 0
	this->AddProp ( 3.0f, 3.0f, 9.0f, 9.0f );			// 2: in the larger level
	// 100 units wide, against a largest cell of 8.
	this->AddProp ( -50.0f, -1.0f, 50.0f, 2.0f );		// 3: oversize
	PartitionTestProp* global = this->AddProp ( 100.0f, 100.0f, 101.0f, 101.0f );	// 4: global
	global->mGlobal = true;
	// The flag was set after the prop was added, so the update is asked for explicitly.
	global->ScheduleUpdate ();
	this->AddProp ( 5.0f, 5.0f, 5.0f, 5.0f );			// 5: a point: empty
	this->UpdateNodes ();
	EXPECT_TRUE ( this->mPartition->IsGlobal ( *global ));

	struct Case {
		const char*	mWhat;
		Props		mFound;
		Props		mExpected;
	};
	// The gathers run while this table is built. Each refills the shared buffer, but Found has
	// already copied the indices out. Prop 1 is missing from the boxes at the origin although it
	// shares their cells, so a cell match is not enough: the prop's own bounds decide. Global prop
	// 4 turns up in every gather except the rays, which have to hit its box, and empty prop 5 in
	// none.
	const Case cases [] = {
		{ "box at the origin",				this->GatherBox ( 0.5f, 0.5f, 0.6f, 0.6f ),		{ 0, 3, 4 }},
		{ "box corners in either order",	this->GatherBox ( 0.6f, 0.6f, 0.5f, 0.5f ),		{ 0, 3, 4 }},
		{ "box touching an edge",			this->GatherBox ( 9.0f, 9.0f, 12.0f, 12.0f ),	{ 2, 4 }},
		{ "box over the shared cells",		this->GatherBox ( 16.2f, 0.2f, 16.4f, 0.4f ),	{ 1, 3, 4 }},
		{ "box over nothing but the global",this->GatherBox ( 40.0f, 40.0f, 41.0f, 41.0f ),	{ 4 }},
		{ "box over the empty prop",		this->GatherBox ( 4.9f, 4.9f, 5.1f, 5.1f ),		{ 2, 4 }},
		{ "view volume",					this->GatherFrustum ( 2.5f, 2.5f, 18.0f, 18.0f ),	{ 2, 4 }},
		{ "point in two props",				this->GatherPoint ( 0.5f, 0.5f ),				{ 0, 3, 4 }},
		{ "point on a corner",				this->GatherPoint ( 9.0f, 9.0f ),				{ 2, 4 }},
		{ "point in the far copy of a cell",this->GatherPoint ( 16.5f, 0.5f ),				{ 1, 3, 4 }},
		{ "ray along y through 0 and 2",	this->GatherRay ( 0.5f, -5.0f, 0.0f, 1.0f ),	{ 0, 3 }},
		{ "ray hitting the global prop",	this->GatherRay ( 90.0f, 100.5f, 1.0f, 0.0f ),	{ 4 }},
		{ "ray missing everything",			this->GatherRay ( 0.0f, 30.0f, 1.0f, 0.0f ),	{}},
	};
	for ( const Case& test : cases ) {
		EXPECT_EQ ( Sorted ( test.mFound ), test.mExpected ) << test.mWhat;
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOPartitionTest, MasksAndTheIgnoredPropNarrowTheCandidates ) {

	this->mPartition->ReserveLevels ( 1 );
	this->mPartition->SetLevel ( 0, 4.0f, 8, 8 );
	for ( uint32_t mask : { 1u, 2u, 3u }) {
		// Masks 1, 2 and 3 go to props 0, 1 and 2, so prop 2 has both bits.
		this->AddProp ( 0.0f, 0.0f, 1.0f, 1.0f )->SetMask ( mask );
	}
	this->UpdateNodes ();

	// A mask of 0 filters nothing. Otherwise one shared bit is enough: 2 matches the masks 2 and
	// 3, 1 matches 1 and 3, and 4 matches none.
	EXPECT_EQ ( Sorted ( this->GatherBox ( 0.0f, 0.0f, 1.0f, 1.0f, 0 )), ( Props { 0, 1, 2 }));
	EXPECT_EQ ( Sorted ( this->GatherBox ( 0.0f, 0.0f, 1.0f, 1.0f, 2 )), ( Props { 1, 2 }));
	EXPECT_EQ ( Sorted ( this->GatherPoint ( 0.5f, 0.5f, 1 )), ( Props { 0, 2 }));
	EXPECT_EQ ( Sorted ( this->GatherRay ( -1.0f, 0.5f, 1.0f, 0.0f, 4 )), Props {});

	TQVec3D point;
	point.Init ( 0.5f, 0.5f, 0.5f );
	// The second argument is the prop to leave out. With a mask of 0, it alone explains why prop 1
	// is missing.
	this->mPartition->GatherProps ( *this->mResults, this->mProps [ 1 ], point, 0 );
	EXPECT_EQ ( Sorted ( this->Found ()), ( Props { 0, 2 }));
}

//----------------------------------------------------------------//
TEST_F ( VEXOPartitionTest, WithoutLevelsEveryBoundedPropIsOversizeAndFound ) {

	// No levels are reserved, so no cell can hold even this small box. Each kind of gather then
	// has to search the oversize list.
	this->AddProp ( 0.0f, 0.0f, 1.0f, 1.0f );
	this->UpdateNodes ();
	EXPECT_TRUE ( this->mPartition->IsOversize ( *this->mProps [ 0 ]));
	EXPECT_EQ ( this->GatherBox ( 0.0f, 0.0f, 2.0f, 2.0f ), Props { 0 });
	EXPECT_EQ ( this->GatherFrustum ( -1.0f, -1.0f, 2.0f, 2.0f ), Props { 0 });
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props { 0 });
	EXPECT_EQ ( this->GatherRay ( -1.0f, 0.5f, 1.0f, 0.0f ), Props { 0 });
}

//----------------------------------------------------------------//
TEST_F ( VEXOPartitionTest, AMovedPropChangesCellsAtItsNextUpdate ) {

	this->mPartition->ReserveLevels ( 1 );
	// 16 cells of 2 span 32 units, so the move to ( 10, 6 ) leads to a different cell and not to a
	// wrapped copy of the old one.
	this->mPartition->SetLevel ( 0, 2.0f, 16, 16 );
	PartitionTestProp* prop = this->AddProp ( 0.0f, 0.0f, 1.0f, 1.0f );
	this->UpdateNodes ();
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props { 0 });

	// object2 is the prop, as object1 is the partition from SetUp. Its box now covers 10 to 11 on
	// x and 6 to 7 on y.
	ASSERT_TRUE ( this->RunLua ( "object2:setLoc ( 10, 6 )" ));
	this->UpdateNodes ();
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props {});
	EXPECT_EQ ( this->GatherPoint ( 10.5f, 6.5f ), Props { 0 });
	EXPECT_EQ ( this->GatherBox ( 10.0f, 6.0f, 11.0f, 7.0f ), Props { 0 });
	EXPECT_TRUE ( prop->GetLevel ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOPartitionTest, LevelAndPlaneChangesTakeEffectAtTheNextUpdate ) {

	this->mPartition->ReserveLevels ( 1 );
	this->mPartition->SetLevel ( 0, 2.0f, 4, 4 );
	this->AddProp ( 0.0f, 0.0f, 1.0f, 1.0f );
	this->UpdateNodes ();

	this->mPartition->SetLevel ( 0, 4.0f, 2, 2 );
	// Setting a level sends its props to the empty list at once, where gathers do not find them.
	// The next update places them again by the new cell size.
	EXPECT_TRUE ( this->mPartition->IsEmpty ( *this->mProps [ 0 ]));
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props {});
	this->UpdateNodes ();
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props { 0 });

	// On the XZ plane the box is 1 wide and 1 deep: still placed, found by x and z.
	this->mPartition->SetPlane ( VEXOPartition::PLANE_XZ );
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props {});
	this->UpdateNodes ();
	EXPECT_TRUE ( this->mProps [ 0 ]->GetLevel ());
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props { 0 });
	// This ray runs along y, so on the XZ plane it stays at the single point x = 0.5, z = 0.5,
	// inside the prop.
	EXPECT_EQ ( this->GatherRay ( 0.5f, 0.5f, 0.0f, -1.0f ), Props { 0 });

	// A box with no extent on the plane is empty there.
	ASSERT_TRUE ( this->RunLua ( "object2:setBounds ( 0, 0, 0, 0, 1, 0 )" ));
	this->UpdateNodes ();
	// The box is still 1 high in y, but that axis is not part of the XZ plane, and x and z have no
	// extent.
	EXPECT_TRUE ( this->mPartition->IsEmpty ( *this->mProps [ 0 ]));
}

//----------------------------------------------------------------//
TEST_F ( VEXOPartitionTest, PrioritiesAndMovesBetweenPartitions ) {

	PartitionTestProp* first = this->AddProp ( 0.0f, 0.0f, 1.0f, 1.0f );
	PartitionTestProp* second = this->AddProp ( 0.0f, 0.0f, 1.0f, 1.0f );
	// Priorities are handed out on insertion, counting up from 0, without waiting for an update.
	EXPECT_EQ ( first->GetPriority (), 0 );
	EXPECT_EQ ( second->GetPriority (), 1 );

	VEXOPartition* other = this->NewObject < VEXOPartition >( "VEXOPartition" );
	PartitionTestProp* third = this->NewObject < PartitionTestProp >( "PartitionTestProp" );
	// Set before the insertion, so the partition finds a priority already there and leaves it.
	// AffirmPriority below does the same.
	third->SetPriority ( 40 );
	other->InsertProp ( *third );
	EXPECT_EQ ( third->GetPriority (), 40 );
	this->mPartition->AffirmPriority ( *third );
	EXPECT_EQ ( third->GetPriority (), 40 );

	// Moving keeps the priority and leaves the old partition.
	other->InsertProp ( *second );
	// InsertProp took the prop out of its former partition by itself: no RemoveProp was needed.
	EXPECT_EQ ( second->GetPartition (), other );
	EXPECT_EQ ( second->GetPriority (), 1 );
	this->UpdateNodes ();
	// Both props have the same box, so finding just the first shows that the second has left these
	// cells.
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props { 0 });

	this->mPartition->RemoveProp ( *first );
	EXPECT_EQ ( first->GetPartition (), nullptr );
	// No node update in between: a removed prop is out of reach of gathers at once.
	EXPECT_EQ ( this->GatherPoint ( 0.5f, 0.5f ), Props {});

	other->Clear ();
	EXPECT_EQ ( second->GetPartition (), nullptr );
	EXPECT_EQ ( third->GetPartition (), nullptr );

	// The counter runs up to the largest priority, then starts over at 0.
	CountingPartition counting;
	counting.SetNextPriority ( 0x7FFFFFFF );
	// Both props still have the priorities 0 and 1 from before, and AffirmPriority would leave
	// those alone.
	first->SetPriority ( VEXOProp::PRIORITY_UNSET );
	second->SetPriority ( VEXOProp::PRIORITY_UNSET );
	counting.AffirmPriority ( *first );
	counting.AffirmPriority ( *second );
	EXPECT_EQ ( first->GetPriority (), 0x7FFFFFFF );
	// One more than 0x7FFFFFFF does not fit in an int32_t, so the count goes on at 0 instead of
	// turning negative.
	EXPECT_EQ ( second->GetPriority (), 0 );
}

//----------------------------------------------------------------//
// Gathers call scripts: a script deck's bounds for the point test, and for
// a grid prop expanded for sorting the bounds of its cells. Each case's
// script, run once from inside a gather, changes the partition, drops props
// or the partition itself, or takes the grid prop's grid or deck, and
// collects: the gather ends on the props still in the partition, each of
// them once.
TEST_F ( VEXOPartitionTest, ScriptsCalledFromAGatherMayChangeThePartition ) {

	struct Case {
		const char*		mScript;
		int				mFound;			// props found by the point gather, -1 when not read
	};
	// Six props lie under the point and the grid prop does not, so the count is 6 less those the
	// script takes out. The 50 props added during the gather do not join it. Clearing leaves 0,
	// and inserting prop 6 into another partition leaves 5.
	const Case cases [] = {
		{ "part:removeProp ( props [ 4 ]) props [ 4 ] = nil",									5 },
		{ "part:removeProp ( props [ 1 ]) props [ 1 ] = nil",									5 },
		{ "part:clear () props = {}",															0 },
		{ "part:reserveLevels ( 3 )",															6 },
		{ "part:setLevel ( 1, 8, 2, 2 )",														6 },
		{ "part:setPlane ( VEXOPartition.PLANE_XZ )",											6 },
		{ "for i = 1, 50 do props [ #props + 1 ] = newProp () end",								6 },
		// The first prop moves during its own test, the point already in its space.
		{ "for _, prop in ipairs ( props ) do prop:setLoc ( 40, 40 ) prop:forceUpdate () end",	1 },
		{ "VEXOPartition.new ():insertProp ( props [ 6 ]) props [ 6 ] = nil",					5 },
		{ "grid:setGrid ( VEXOGrid.new ()) grid:setDeck ( nil )",								6 },
		{ "part = nil props = {} grid = nil",													-1 },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mScript );
		// The callback clears armed before it runs the case's script, so bounds requests made by
		// the script itself do not run it again.
		std::string code =
			"part = VEXOPartition.new () part:reserveLevels ( 1 ) part:setLevel ( 1, 4, 4, 4 )\n"
			"armed = false\n"
			"local deck = VEXOScriptDeck.new ()\n"
			"deck:setRectCallback ( function ()\n"
			"	if armed then armed = false " + std::string ( test.mScript ) + " collectgarbage () end\n"
			"	return 0, 0, 2, 2\n"
			"end )\n"
			"function newProp ()\n"
			"	local prop = VEXOProp.new () prop:setDeck ( deck ) part:insertProp ( prop ) prop:forceUpdate ()\n"
			"	return prop\n"
			"end\n"
			"props = {}\n"
			"for i = 1, 6 do props [ i ] = newProp () end\n"
			"local cells = VEXOGrid.new () cells:setSize ( 2, 2, 1, 1 ) cells:fill ( 1 )\n"
			"grid = VEXOProp.new () grid:setDeck ( deck ) grid:setGrid ( cells ) grid:setExpandForSort ( true )\n"
			"grid:setBounds ( 10, 10, 0, 12, 12, 0 ) part:insertProp ( grid ) grid:forceUpdate ()\n";
		this->ExpectLua ( code.c_str ());
		VEXOScopedLuaState state ( this->L );
		lua_getglobal ( this->L, "part" );
		VEXOPartition* partition = state.GetLuaObject < VEXOPartition >( -1, false );
		lua_pop ( this->L, 1 );
		ASSERT_TRUE ( partition );

		// The point test asks every prop under the point for its bounds.
		TQVec3D point;
		point.Init ( 1.0f, 1.0f, 0.0f );
		// Armed only now, because the forceUpdate calls in the setup ask the deck for bounds too.
		this->ExpectLua ( "armed = true" );
		uint32_t total = partition->GatherProps ( *this->mResults, nullptr, point, 0 );
		// The last case drops the partition from inside the gather, so from here on its pointer
		// must not be used. That is also why the loop body ends early for it below.
		if ( test.mFound >= 0 ) {
			EXPECT_EQ ( total, ( uint32_t )test.mFound );
			for ( uint32_t i = 0; i < total; ++i ) {
				EXPECT_EQ ( this->mResults->GetResults ()[ i ].mProp->GetPartition (), partition );
			}
		}

		// The expanded grid asks its deck for each cell's bounds.
		this->ExpectLua ( "if part then part:insertProp ( grid or VEXOProp.new ()) armed = true end" );
		if ( test.mFound < 0 ) continue;
		TQBox box;
		// Wide enough to take in the grid prop at ( 10, 10 ) and props moved to ( 40, 40 ).
		box.mMin.Init ( -100.0f, -100.0f, -1.0f );
		box.mMax.Init ( 100.0f, 100.0f, 1.0f );
		total = partition->GatherProps ( *this->mResults, nullptr, box, 0 );
		// No total is expected here, as the script may have run twice by now. What must hold is
		// that each result still belongs to this partition.
		for ( uint32_t i = 0; i < total; ++i ) {
			EXPECT_EQ ( this->mResults->GetResults ()[ i ].mProp->GetPartition (), partition );
		}
		// Drops this case's objects before the next script builds its own under the same names.
		this->ExpectLua ( "part = nil props = nil grid = nil collectgarbage ()" );
	}
}
