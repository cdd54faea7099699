// The per-context registry: ids, growth, selection and teardown order.
#include "core/VEXOGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector < std::string > sEvents;

// Each probe type gets its own global id; ids are handed out in first-use order.
template < int N >
class Probe : public virtual VEXOObject {
public:
	Probe () { this->SetType < Probe, VEXOObject >( this ); }
	~Probe () override {
		// What a dying global can still see of its registry.
		sEvents.push_back ( "~" + std::to_string ( N )
			+ " lower:" + ( IsValid < Probe < 0 >>() ? "yes" : "no" )
			+ " self:" + ( IsValid < Probe < N >>() ? "yes" : "no" )
			+ " higher:" + ( IsValid < Probe < 2 >>() ? "yes" : "no" )
			+ " create:" + ( AffirmGlobal < Probe < 9 >>() ? "yes" : "no" ));
	}
};

// Logs only that it goes.
template < int N >
class Leaver : public virtual VEXOObject {
public:
	~Leaver () override { sEvents.push_back ( "~" + std::to_string ( N )); }
};

class Finalizer : public virtual VEXOObject, public VEXOGlobalsFinalizer {
public:
	void OnGlobalsFinalize () override {
		sEvents.push_back ( std::string ( "finalize " ) + ( IsValid < Probe < 2 >>() ? "all present" : "missing" ));
	}
};

class Registry : public ::testing::Test {
protected:
	void SetUp () override {
		sEvents.clear ();
		// Fix the ids of the probes in a known order.
		VEXOGlobalID < Probe < 0 >>::GetID ();
		VEXOGlobalID < Probe < 1 >>::GetID ();
		VEXOGlobalID < Probe < 2 >>::GetID ();
	}
};

} // namespace

TEST_F ( Registry, IdsFollowFirstUseAndStayFixed ) {

	uint32_t first = VEXOGlobalID < Probe < 0 >>::GetID ();
	EXPECT_EQ ( VEXOGlobalID < Probe < 1 >>::GetID (), first + 1 );
	EXPECT_EQ ( VEXOGlobalID < Probe < 2 >>::GetID (), first + 2 );
	EXPECT_EQ ( VEXOGlobalID < Probe < 0 >>::GetID (), first );
}

TEST_F ( Registry, EachContextHasItsOwnInstanceAtTheSameIndex ) {

	VEXOGlobals* a = VEXOGlobals::Create ();
	EXPECT_EQ ( VEXOGlobals::GetCurrent (), a );
	Probe < 0 >* inA = AffirmGlobal < Probe < 0 >>();
	EXPECT_EQ ( AffirmGlobal < Probe < 0 >>(), inA );
	EXPECT_EQ ( inA->GetRefCount (), 1u );

	VEXOGlobals* b = VEXOGlobals::Create ();
	EXPECT_EQ ( GetGlobal < Probe < 0 >>(), nullptr );
	Probe < 0 >* inB = AffirmGlobal < Probe < 0 >>();
	EXPECT_NE ( inA, inB );

	VEXOGlobals::SetCurrent ( a );
	EXPECT_EQ ( GetGlobal < Probe < 0 >>(), inA );
	VEXOGlobals::SetCurrent ( b );
	EXPECT_EQ ( GetGlobal < Probe < 0 >>(), inB );

	VEXOGlobals::Delete ( b );
	EXPECT_EQ ( VEXOGlobals::GetCurrent (), nullptr );
	VEXOGlobals::SetCurrent ( a );
	VEXOGlobals::Delete ( a );
}

TEST_F ( Registry, WithoutCurrentRegistryNothingIsCreated ) {

	VEXOGlobals::SetCurrent ( nullptr );
	EXPECT_EQ ( AffirmGlobal < Probe < 0 >>(), nullptr );
	EXPECT_EQ ( GetGlobal < Probe < 0 >>(), nullptr );
	EXPECT_FALSE ( IsValid < Probe < 0 >>());
}

// Affirms Probe < N > and reports the id it got.
template < int N >
uint32_t AffirmProbe () {
	AffirmGlobal < Probe < N >>();
	return VEXOGlobalID < Probe < N >>::GetID ();
}

template < int... N >
std::vector < uint32_t ( * )() > ProbeAffirmers ( std::integer_sequence < int, N... >) {
	return { &AffirmProbe < 200 + N >... };
}

TEST_F ( Registry, ArrayGrowsInBlocksOf32 ) {

	VEXOGlobals* globals = VEXOGlobals::Create ();

	// Fresh types take the next ids; the array always has the smallest
	// multiple of 32 entries above id + 1: ids 0 to 30 need 32, 31 needs 64.
	bool crossed = false;
	for ( auto affirm : ProbeAffirmers ( std::make_integer_sequence < int, 70 >())) {
		uint32_t id = affirm ();
		uint32_t expected = (( id + 1 ) / 32 + 1 ) * 32;
		ASSERT_EQ ( globals->GetCapacity (), expected ) << "after id " << id;
		crossed = crossed || ( id % 32 == 31 );
	}
	EXPECT_TRUE ( crossed );
	VEXOGlobals::Delete ( globals );
}

TEST_F ( Registry, TeardownRunsFinalizersThenReleasesFromTheTop ) {

	VEXOGlobals* globals = VEXOGlobals::Create ();
	AffirmGlobal < Probe < 0 >>();
	AffirmGlobal < Probe < 2 >>();
	AffirmGlobal < Probe < 1 >>();
	AffirmGlobal < Finalizer >();
	VEXOGlobals::Delete ( globals );

	std::vector < std::string > expected = {
		"finalize all present",
		"~2 lower:yes self:no higher:no create:no",
		"~1 lower:yes self:no higher:no create:no",
		"~0 lower:no self:no higher:no create:no",
	};
	EXPECT_EQ ( sEvents, expected );
	EXPECT_EQ ( VEXOGlobals::GetCurrent (), nullptr );
}

TEST_F ( Registry, ListedGlobalsLeaveTogetherInTheirOrder ) {

	VEXOGlobalID < Leaver < 1 >>::GetID ();
	VEXOGlobalID < Leaver < 2 >>::GetID ();
	VEXOGlobalID < Leaver < 3 >>::GetID ();
	VEXOGlobalID < Leaver < 4 >>::GetID ();
	VEXOGlobalID < Leaver < 5 >>::GetID ();

	VEXOGlobals* globals = VEXOGlobals::Create ();
	AffirmGlobal < Leaver < 1 >>();
	AffirmGlobal < Leaver < 2 >>();
	AffirmGlobal < Leaver < 3 >>();
	AffirmGlobal < Leaver < 4 >>();
	AffirmGlobal < Leaver < 5 >>();
	// A lower layer lists 2 and 3, the one above it 4 first and 1 last; a
	// global listed again keeps its place.
	globals->TeardownFirst < Leaver < 2 >, Leaver < 3 > >();
	globals->TeardownFirst < Leaver < 4 > >();
	globals->TeardownLast < Leaver < 1 > >();
	globals->TeardownFirst < Leaver < 3 > >();
	VEXOGlobals::Delete ( globals );

	// 5 was made after every listed one and goes first; the list goes when
	// the walk down the ids comes to 4.
	EXPECT_EQ ( sEvents, ( std::vector < std::string > { "~5", "~4", "~2", "~3", "~1" }));
}

TEST_F ( Registry, DeletingAnUnknownPointerOnlyDeselects ) {

	VEXOGlobals* globals = VEXOGlobals::Create ();
	VEXOGlobals::Delete ( reinterpret_cast < VEXOGlobals* >( &sEvents ));
	EXPECT_EQ ( VEXOGlobals::GetCurrent (), globals );
	VEXOGlobals::Delete ( globals );
	VEXOGlobals::Delete ( globals );
	EXPECT_EQ ( VEXOGlobals::GetCurrent (), nullptr );
}

TEST_F ( Registry, FinalizerDestroyedEarlyLeavesTheList ) {

	VEXOGlobals* a = VEXOGlobals::Create ();
	Finalizer* early = new Finalizer ();
	VEXOGlobals* b = VEXOGlobals::Create ();
	// Destroyed while another registry is current: it must still leave a's list.
	delete early;
	VEXOGlobals::Delete ( b );
	VEXOGlobals::SetCurrent ( a );
	VEXOGlobals::Delete ( a );
	EXPECT_TRUE ( sEvents.empty ());
}
