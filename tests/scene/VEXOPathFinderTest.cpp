// VEXOPathFinder: the terrain cost of a step (slope both ways, the average
// as a penalty, tiles outside the deck) and passability by mask.
#include "scene/SceneFixtures.h"

#include "scene/VEXOPathFinder.h"

class VEXOPathFinderTest : public VEXOSceneFixture {
protected:

	VEXOPathFinder* MakeFinder ( const char* setup ) {
		EXPECT_TRUE ( this->RunLua ( setup ));
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, "finder" );
		VEXOPathFinder* finder = state.GetLuaObject < VEXOPathFinder >( -1, false );
		lua_pop ( this->L, 1 );
		return finder;
	}
};

TEST_F ( VEXOPathFinderTest, ClimbingAddsTheRiseAndDescendingTakesItOff ) {

	VEXOPathFinder* finder = this->MakeFinder (
		"deck = VEXOPathTerrainDeck.new ()\n"
		"deck:reserve ( 3, 2 )\n"
		"deck:setTerrainVec ( 1, 0, 2 )\n"
		"deck:setTerrainVec ( 2, 3, 4 )\n"
		"deck:setMask ( 1, 1 )\n"
		"deck:setMask ( 3, 4 )\n"
		"finder = VEXOPathFinder.new ()\n"
		"finder:setTerrainDeck ( deck )\n"
		"finder:reserveTerrainWeights ( 1 )\n"
		"finder:setTerrainWeight ( 1, 0.5, 0 )\n"
	);
	ASSERT_TRUE ( finder );

	// Only the first component has a weight: 2 x 0.5 x 3 up, the same down.
	EXPECT_FLOAT_EQ ( finder->ComputeTerrainCost ( 2.0f, 1, 2 ), 3.0f );
	EXPECT_FLOAT_EQ ( finder->ComputeTerrainCost ( 2.0f, 2, 1 ), -3.0f );
	EXPECT_FLOAT_EQ ( finder->ComputeTerrainCost ( 2.0f, 2 | 0x20000000, 1 ), -3.0f );
	EXPECT_FLOAT_EQ ( finder->ComputeTerrainCost ( 2.0f, 1, 9 ), 0.0f );
	EXPECT_FLOAT_EQ ( finder->ComputeTerrainCost ( 2.0f, -1, 2 ), 0.0f );

	ASSERT_TRUE ( this->RunLua ( "finder:setTerrainWeight ( 1, 0, 1 )" ));
	EXPECT_FLOAT_EQ ( finder->ComputeTerrainCost ( 2.0f, 1, 2 ), 3.0f );

	EXPECT_TRUE ( finder->CheckMask ( 1 ));
	EXPECT_FALSE ( finder->CheckMask ( 0 ));
	EXPECT_FALSE ( finder->CheckMask (( int32_t )0x80000001 ));
	// Past the deck: a wall.
	EXPECT_FALSE ( finder->CheckMask ( 4 ));
	ASSERT_TRUE ( this->RunLua ( "finder:setTerrainMask ( 4 )" ));
	EXPECT_TRUE ( finder->CheckMask ( 3 ));
	EXPECT_FALSE ( finder->CheckMask ( 1 ));
}
