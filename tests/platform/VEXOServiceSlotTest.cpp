// How the application chooses a service's backend: the factory's at the
// first use, or the one set before it.
#include "platform/VEXOServiceSlot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Service {
	int		mMadeAs;
	explicit Service ( int madeAs ) : mMadeAs ( madeAs ) {}
};

typedef VEXOServiceSlot < std::unique_ptr < Service >> ServiceSlot;

} // namespace

//----------------------------------------------------------------//
TEST ( VEXOServiceSlotTest, TheFactoryMakesTheBackendOnceAtTheFirstUse ) {

	int made = 0;
	ServiceSlot slot ([ &made ]() { return std::make_unique < Service >( ++made ); });
	EXPECT_FALSE ( slot.IsChosen ());
	EXPECT_EQ ( made, 0 );

	Service* first = slot.Get ().get ();
	ASSERT_NE ( first, nullptr );
	EXPECT_TRUE ( slot.IsChosen ());
	EXPECT_EQ ( slot.Get ().get (), first );
	EXPECT_EQ ( made, 1 );
}

//----------------------------------------------------------------//
// Null is a choice too: the platform has no such service.
TEST ( VEXOServiceSlotTest, ABackendSetBeforeTheFirstUseIsTheOneAnswered ) {

	for ( bool setNull : { false, true }) {
		int made = 0;
		ServiceSlot slot ([ &made ]() { return std::make_unique < Service >( ++made ); });
		slot.Set ( setNull ? nullptr : std::make_unique < Service >( -1 ));
		EXPECT_TRUE ( slot.IsChosen ()) << setNull;
		if ( setNull ) {
			EXPECT_EQ ( slot.Get (), nullptr );
		}
		else {
			ASSERT_NE ( slot.Get (), nullptr );
			EXPECT_EQ ( slot.Get ()->mMadeAs, -1 );
		}
		EXPECT_EQ ( made, 0 ) << setNull;
	}
}

//----------------------------------------------------------------//
// A service made anew at each use keeps its maker in the slot.
TEST ( VEXOServiceSlotTest, AMakerSetReplacesTheFactorysMaker ) {

	typedef std::function < std::unique_ptr < Service > ( int )> Maker;
	VEXOServiceSlot < Maker > slot ([]() -> Maker {
		return []( int madeAs ) { return std::make_unique < Service >( madeAs ); };
	});
	EXPECT_EQ ( slot.Get ()( 3 )->mMadeAs, 3 );

	slot.Set ([]( int madeAs ) { return std::make_unique < Service >( -madeAs ); });
	EXPECT_EQ ( slot.Get ()( 3 )->mMadeAs, -3 );
}
