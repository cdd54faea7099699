// Holds on objects the engine is inside while Lua runs: what a script
// deletes there, or the engine lets go of, lives until the outermost hold
// on it ends; nothing else changes.
#include "VEXOLuaTestClasses.h"

#include "core/VEXOLuaHold.h"

using VEXOLuaHoldTest = VEXOLuaClassFixture;

namespace {

// The ways a script deletes the object in the global "thing".
const char* const DELETIONS [] = {
	"vexo.deleteLuaData ( thing )",
	"getmetatable ( thing ).__gc ( thing )",
};

} // namespace

//----------------------------------------------------------------//
TEST_F ( VEXOLuaHoldTest, ADeletedObjectLivesUntilTheOutermostHoldOnItEnds ) {

	for ( const char* deletion : DELETIONS ) {
		SCOPED_TRACE ( deletion );
		TestThing::sDeaths = 0;
		ASSERT_TRUE ( this->RunLua ( "thing = TestThing.new () other = TestThing.new ()" ));
		TestThing* thing = this->GetObject < TestThing >( "thing" );
		{
			VEXOLuaHold outer ( thing );
			{
				VEXOLuaHold other ( this->GetObject < TestThing >( "other" ));
				VEXOLuaHold inner ( thing );
				ASSERT_TRUE ( this->RunLua ( deletion ));
				EXPECT_EQ ( this->GetObject < TestThing >( "thing" ), nullptr ) << "its userdata stands for nothing at once";
			}
			EXPECT_EQ ( TestThing::sDeaths, 0 ) << "the inner hold ended";
			thing->mValue = 1.0;
		}
		EXPECT_EQ ( TestThing::sDeaths, 1 ) << "the outer hold ended";
		ASSERT_TRUE ( this->RunLua ( "thing = nil other = nil" ));
		this->Collect ();
		EXPECT_EQ ( TestThing::sDeaths, 2 ) << "the other one, held but not deleted, goes as usual";
	}
}

//----------------------------------------------------------------//
// Without a hold a deletion frees at once; a hold that nothing deleted under
// takes no reference.
TEST_F ( VEXOLuaHoldTest, HoldsCostNothingUnlessTheirObjectWouldDie ) {

	ASSERT_TRUE ( this->RunLua ( "thing = TestThing.new ()" ));
	TestThing* thing = this->GetObject < TestThing >( "thing" );
	{
		VEXOLuaHold hold ( thing );
		EXPECT_EQ ( thing->GetRefCount (), 0u );
	}
	ASSERT_TRUE ( this->RunLua ( DELETIONS [ 0 ]));
	EXPECT_EQ ( TestThing::sDeaths, 1 );
}

//----------------------------------------------------------------//
// An object only the engine holds, let go of inside a hold: a script
// called there may drop what the engine walks.
TEST_F ( VEXOLuaHoldTest, AnObjectTheEngineLetsGoOfLivesUntilTheHoldEnds ) {

	TestThing* thing = new TestThing ();
	thing->Retain ();
	{
		VEXOLuaHold hold ( thing );
		thing->Release ();
		EXPECT_EQ ( TestThing::sDeaths, 0 );
		thing->mValue = 1.0;
	}
	EXPECT_EQ ( TestThing::sDeaths, 1 );
}
