// The deck base: index bits reaching DrawIndex, bounds with flips and a
// bounds deck, maximum bounds, drawing state, the remapper's table and
// attributes, and the deck's Lua methods.
#include "gfx/VEXODeckFixtures.h"

#include "core/VEXOLuaRegistration.h"
#include "gfx/deck/VEXOBoundsDeck.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/deck/VEXODeckGfxState.h"
#include "gfx/deck/VEXODeckRemapper.h"
#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOShaderMgr.h"

#include <vector>

namespace {

// Item n spans x from 0 to 2 and y from 0 to n; draws are recorded.
class TestDeck : public VEXODeck {
public:

	// Keeps the item and the scales that DrawIndex receives; the offsets are not recorded, so the
	// tests check flips by the sign of a scale.
	struct DrawCall {
		uint32_t	mItem;
		float		mXScale;
		float		mYScale;
		float		mZScale;
	};

	TestDeck () {
		this->SetType < TestDeck, VEXODeck >( this );
		// Init takes left, top, right, bottom: this box spans x 0 to 4 and y 0 to 1, all on the
		// positive side, so that mirroring shows in the results.
		this->mMax.Init ( 0.0f, 1.0f, 4.0f, 0.0f, 0.0f, 0.0f );
	}

	// Counts its calls so that a test can tell a cached answer from a fresh one.
	TQBox ComputeMaxBounds () override {
		++this->mComputeCount;
		return this->mMax;
	}

	void DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override {
		this->mDraws.push_back ({ item, xScale, yScale, zScale });
	}

	TQBox GetItemBounds ( uint32_t item ) override {
		TQBox box;
		// The height equals the item number, so mMax.mY shows which item a lookup reached: 7 means
		// item 7.
		box.Init ( 0.0f, ( float )item, 2.0f, 0.0f, 0.0f, 0.0f );
		return box;
	}

	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < TestDeck > >(); }
	const char* TypeName () const override { return "TestDeck"; }

	TQBox					mMax;
	uint32_t				mComputeCount = 0;
	std::vector < DrawCall > mDraws;
};

// Holds one reference to a new object for the length of a scope. The member initializer creates
// the object before the constructor body retains it, and the destructor gives back that one
// reference.
template < typename TYPE >
struct Held {
	TYPE* mObject = new TYPE ();
	Held () { this->mObject->Retain (); }
	~Held () { this->mObject->Release (); }
	TYPE* operator-> () { return this->mObject; }
	TYPE& operator* () { return *this->mObject; }
};

} // namespace

class VEXODeckTest : public VEXODeckFixture {
protected:

	void SetUp () override {
		VEXODeckFixture::SetUp ();
		VEXOLuaState state ( this->L );
		// Scripts can call TestDeck.new and VEXOBoundsDeck.new once these factories are
		// registered.
		RegisterFactory < TestDeck >( state );
		RegisterFactory < VEXOBoundsDeck >( state );
	}

	// The deck held by a Lua global.
	TestDeck* GlobalDeck ( const char* name ) {
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, name );
		TestDeck* deck = state.GetLuaObject < TestDeck >( -1, false );
		// Takes off the value lua_getglobal pushed, which leaves the stack as it was. No reference
		// is taken here, so the pointer is good only while something else, such as the global,
		// keeps the deck.
		lua_pop ( this->L, 1 );
		return deck;
	}

	// A remapper with base 2 and the table { 1, 2, 7, 4 }.
	void FillRemapper ( VEXODeckRemapper& remapper ) {
		remapper.Reserve ( 4 );
		remapper.SetBase ( 2 );
		// The slot and the base count from 0 while items count from 1. Slot 2 is therefore the
		// entry of item 3, and base 2 makes item 3 the first one mapped: item 3 gives 7, item 4
		// gives 4, and items 1, 2 and 5 pass through unchanged.
		remapper.SetRemap ( 2, 7 );
	}
};

TEST_F ( VEXODeckTest, IndexBitsSelectFlipOrHideTheItem ) {

	// The scales are read only when mDrawn is true, so the undrawn cases leave them at 0.
	struct Case {
		uint32_t	mIndex;
		bool		mDrawn;
		float		mXScale;
		float		mYScale;
	};
	const Case cases [] = {
		{ 0, false, 0, 0 },
		{ 3 | VEXODeck::TILE_HIDE, false, 0, 0 },
		{ VEXODeck::TILE_X_FLIP, false, 0, 0 },		// item 0, flipped, is still no item
		{ 3, true, 1, 1 },
		{ 3 | VEXODeck::TILE_X_FLIP, true, -1, 1 },
		{ 3 | VEXODeck::TILE_Y_FLIP, true, 1, -1 },
		{ 3 | VEXODeck::TILE_XY_FLIP, true, -1, -1 },
		{ 3 | 0x10000000, true, 1, 1 },				// bit 28 is dropped
	};
	for ( const Case& c : cases ) {
		// A new deck for each case keeps draws of earlier cases out of mDraws.
		Held < TestDeck > deck;
		deck->Draw ( *this->mDevice, c.mIndex, nullptr );
		SCOPED_TRACE ( c.mIndex );
		// Asserted rather than expected, because the lines below read mDraws [ 0 ], which must
		// exist.
		ASSERT_EQ ( deck->mDraws.size (), c.mDrawn ? 1u : 0u );
		if ( !c.mDrawn ) continue;
		EXPECT_EQ ( deck->mDraws [ 0 ].mItem, 3u );
		EXPECT_EQ ( deck->mDraws [ 0 ].mXScale, c.mXScale );
		EXPECT_EQ ( deck->mDraws [ 0 ].mYScale, c.mYScale );
		EXPECT_EQ ( deck->mDraws [ 0 ].mZScale, 1.0f );
	}
}

TEST_F ( VEXODeckTest, BoundsMirrorForFlipsAndComeFromTheBoundsDeck ) {

	Held < TestDeck > deck;

	// Item 3 spans x 0 to 2; mirrored about the origin it spans -2 to 0, while y keeps its top of
	// 3.
	TQBox box = deck->GetBounds ( 3 | VEXODeck::TILE_X_FLIP, nullptr );
	EXPECT_EQ ( box.mMin.mX, -2.0f );
	EXPECT_EQ ( box.mMax.mX, 0.0f );
	EXPECT_EQ ( box.mMax.mY, 3.0f );

	// The hide bit stops drawing but not bounds: y 0 to 3 still answers, mirrored to -3 to 0.
	box = deck->GetBounds ( 3 | VEXODeck::TILE_HIDE | VEXODeck::TILE_Y_FLIP, nullptr );
	EXPECT_EQ ( box.mMin.mX, 0.0f );
	EXPECT_EQ ( box.mMin.mY, -3.0f );
	EXPECT_EQ ( box.mMax.mY, 0.0f );

	// Box 2 spans x 10 to 12. No setIndex call is needed, as item 2 leads to box 2 once two
	// indices are reserved.
	ASSERT_TRUE ( this->RunLua ( R"(
		deck = TestDeck.new ()
		local bounds = VEXOBoundsDeck.new ()
		bounds:reserveBounds ( 2 )
		bounds:reserveIndices ( 2 )
		bounds:setBounds ( 2, 10, 1, 0, 12, 0, 0 )
		deck:setBoundsDeck ( bounds )
		collectgarbage ()
	)" ));
	TestDeck* luaDeck = this->GlobalDeck ( "deck" );
	ASSERT_TRUE ( luaDeck );
	// The box of the bounds deck replaces the deck's own and is then mirrored, so 10 to 12 becomes
	// -12 to -10.
	box = luaDeck->GetBounds ( 2 | VEXODeck::TILE_X_FLIP, nullptr );
	EXPECT_EQ ( box.mMin.mX, -12.0f );
	EXPECT_EQ ( box.mMax.mX, -10.0f );
	EXPECT_EQ ( luaDeck->GetItemBounds ( 2 ).mMax.mX, 2.0f );	// its own items are unchanged

	// Called without an argument, setBoundsDeck drops the bounds deck, and item 2 is back to its
	// own right edge of 2.
	this->ExpectLua ( "deck:setBoundsDeck ()" );
	EXPECT_EQ ( luaDeck->GetBounds ( 2, nullptr ).mMax.mX, 2.0f );
}

TEST_F ( VEXODeckTest, MaxBoundsAreMirroredAndCachedUntilDirty ) {

	Held < TestDeck > deck;
	TQBox box = deck->GetMaxBounds ();
	// The computed box is joined with its mirror image on each axis, so it also covers flipped
	// items: x 0 to 4 becomes -4 to 4, y 0 to 1 becomes -1 to 1.
	EXPECT_EQ ( box.mMin.mX, -4.0f );
	EXPECT_EQ ( box.mMax.mX, 4.0f );
	EXPECT_EQ ( box.mMin.mY, -1.0f );
	EXPECT_EQ ( box.mMax.mY, 1.0f );

	// Changing the source alone must not show: the cached 4 comes back and the count stays at 1.
	deck->mMax.Init ( 0.0f, 0.0f, 8.0f, 0.0f, 0.0f, 0.0f );
	EXPECT_EQ ( deck->GetMaxBounds ().mMax.mX, 4.0f );
	EXPECT_EQ ( deck->mComputeCount, 1u );

	// Marking the bounds dirty makes the next GetMaxBounds compute again, now giving -8 to 8.
	deck->SetBoundsDirty ();
	EXPECT_EQ ( deck->GetMaxBounds ().mMin.mX, -8.0f );
	EXPECT_EQ ( deck->mComputeCount, 2u );
}

TEST_F ( VEXODeckTest, InsideTestsTheFlippedRectWithEdgesIncluded ) {

	Held < TestDeck > deck;
	TQVec3D point;
	// This is the right-top corner of item 3. Its z of 50 lies far outside the flat box, which
	// shows that z is not tested.
	point.Init ( 2.0f, 3.0f, 50.0f );
	EXPECT_TRUE ( deck->Inside ( 3, nullptr, point ));
	point.Init ( 2.01f, 3.0f, 0.0f );
	EXPECT_FALSE ( deck->Inside ( 3, nullptr, point ));
	// x -1 lies outside the plain 0 to 2 but inside the flipped -2 to 0.
	point.Init ( -1.0f, 1.0f, 0.0f );
	EXPECT_TRUE ( deck->Inside ( 3 | VEXODeck::TILE_X_FLIP, nullptr, point ));
}

TEST_F ( VEXODeckTest, GfxStateTakesTheDeckShaderOrItsPresetAndNullsNeverErase ) {

	Held < TestDeck > deck;
	VEXODeckGfxState gfxState;
	// The deck has no shader or texture of its own, so the shader falls back to the preset and the
	// texture stays null.
	deck->GetGfxState ( gfxState );
	VEXOShader* preset = GetGlobal < VEXOShaderMgr >()->GetShader ( VEXOShaderMgr::DECK2D_SHADER );
	EXPECT_EQ ( gfxState.mShader, preset );
	EXPECT_EQ ( gfxState.mTexture, nullptr );

	// Any object SetTexture accepts will do, since only the pointer is compared.
	Held < VEXOShader > texture;
	gfxState.SetTexture ( texture.mObject );
	gfxState.SetTexture ( nullptr );
	gfxState.SetShader ( nullptr );
	EXPECT_EQ ( gfxState.mTexture, texture.mObject );
	EXPECT_EQ ( gfxState.mShader, preset );
}

TEST_F ( VEXODeckTest, RemapperMapsItsRangeAndCarriesFlipsAndHide ) {

	Held < VEXODeckRemapper > remapper;
	this->FillRemapper ( *remapper );

	const uint32_t X = VEXODeck::TILE_X_FLIP;
	const uint32_t HIDE = VEXODeck::TILE_HIDE;
	EXPECT_EQ ( remapper->Remap ( 3 ), 7u );
	EXPECT_EQ ( remapper->Remap ( 2 ), 2u );			// below the base
	EXPECT_EQ ( remapper->Remap ( 5 ), 5u );			// past the table
	EXPECT_EQ ( remapper->Remap ( 0 ), 0u );
	// The flip and hide bits are set aside for the lookup and put back on the result.
	EXPECT_EQ ( remapper->Remap ( 3 | X ), 7u | X );
	EXPECT_EQ ( remapper->Remap ( 3 | HIDE ), 7u | HIDE );

	// A flip in the entry combines with one in the index by exclusive or: one of them flips, two
	// cancel out.
	remapper->SetRemap ( 2, 7 | X );
	EXPECT_EQ ( remapper->Remap ( 3 ), 7u | X );
	EXPECT_EQ ( remapper->Remap ( 3 | X ), 7u );

	Held < TestDeck > deck;
	// Hide survives the remapping, so item 3 reaches no DrawIndex call even though its entry names
	// an item.
	deck->Draw ( *this->mDevice, 3 | HIDE, remapper.mObject );
	EXPECT_TRUE ( deck->mDraws.empty ());
	deck->Draw ( *this->mDevice, 4, remapper.mObject );
	ASSERT_EQ ( deck->mDraws.size (), 1u );
	EXPECT_EQ ( deck->mDraws [ 0 ].mItem, 4u );
	// The height of 7 shows that the bounds, too, are those of the remapped item.
	EXPECT_EQ ( deck->GetBounds ( 3 | X, remapper.mObject ).mMax.mY, 7.0f );
}

TEST_F ( VEXODeckTest, RemapperAttributesAreItemNumbersInItsRange ) {

	Held < VEXODeckRemapper > remapper;
	this->FillRemapper ( *remapper );

	VEXOAttrOp op;
	// The fraction is cut off, not rounded: 7.9 stores item 7.
	op.SetValue < float >( 7.9f );
	EXPECT_TRUE ( remapper->ApplyAttrOp ( 3, op, VEXOAttrOp::SET ));
	EXPECT_EQ ( remapper->Remap ( 3 ), 7u );

	// ADD works on the stored entry: 4 plus 2 gives 6.
	op.SetValue < float >( 2.0f );
	EXPECT_TRUE ( remapper->ApplyAttrOp ( 4, op, VEXOAttrOp::ADD ));
	EXPECT_EQ ( remapper->Remap ( 4 ), 6u );

	VEXOAttrOp get;
	EXPECT_TRUE ( remapper->ApplyAttrOp ( 4, get, VEXOAttrOp::GET ));
	EXPECT_EQ ( get.GetValue < float >( 0.0f ), 6.0f );
	EXPECT_EQ ( get.mFlags, VEXOAttrOp::ATTR_READ_WRITE );

	// Reads, and writes of another type, leave an entry past a float's
	// precision exact: here item 7 with its x flip.
	const uint32_t flipped = 7u | VEXODeck::TILE_X_FLIP;
	remapper->SetRemap ( 2, flipped );
	// SET and ADD carry an int here, so they answer true for an item in range yet write nothing;
	// an applied SET would leave 1.
	for ( uint32_t opCode : { VEXOAttrOp::GET, VEXOAttrOp::CHECK, VEXOAttrOp::SET, VEXOAttrOp::ADD }) {
		VEXOAttrOp read;
		read.SetValue < int >( 1 );
		EXPECT_TRUE ( remapper->ApplyAttrOp ( 3, read, opCode ));
		EXPECT_EQ ( remapper->Remap ( 3 ), flipped ) << opCode;
	}

	// A false answer means that the item has no entry in range; item 0 never has one.
	VEXOAttrOp outside;
	EXPECT_FALSE ( remapper->ApplyAttrOp ( 2, outside, VEXOAttrOp::GET ));	// below the base
	EXPECT_FALSE ( remapper->ApplyAttrOp ( 5, outside, VEXOAttrOp::GET ));
	EXPECT_FALSE ( remapper->ApplyAttrOp ( 0, outside, VEXOAttrOp::GET ));
}

TEST_F ( VEXODeckTest, RemapperLuaMethods ) {

	// Lua counts slots and the base from 1, so setBase ( 3 ) matches SetBase ( 2 ) in C++ and
	// leaves item 2 without an attribute.
	this->ExpectLua (
		"r = VEXODeckRemapper.new ()\n"
		"r:reserve ( 6 )\n"
		"r:setRemap ( 5 )\n"			// one below the identity
		"r:setRemap ( 2, 9 )\n"
		"r:setRemap ( 7, 1 )\n"			// past the table: nothing
		"expectEq ( r:getAttr ( 5 ), 4, 'default remap' )\n"
		"expectEq ( r:getAttr ( 2 ), 9, 'explicit remap' )\n"
		"expectEq ( r:getAttr ( 6 ), 6, 'identity' )\n"
		"r:setBase ( 3 )\n"
		"expectEq ( r:getAttr ( 2 ), nil, 'below the base' )\n"
		"r:reserve ( -1 ) r:reserve ( 2^40 )\n"
		"expectEq ( r:getAttr ( 6 ), 6, 'refused reserves keep the table' )\n"
		"r:reserve ()\n"
		"expectEq ( r:getAttr ( 6 ), nil, 'discarded' )\n"
	);
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "Cannot reserve -1 elements" ), std::string::npos ) << log;
	// 2^40 is 1099511627776, logged with six significant digits.
	EXPECT_NE ( log.find ( "Cannot reserve 1.09951e+12 elements" ), std::string::npos ) << log;
}

TEST_F ( VEXODeckTest, DeckLuaMethodsRetainAndClearTheirObjects ) {

	ASSERT_TRUE ( this->RunLua ( "deck = TestDeck.new () shader = VEXOShader.new ()" ));
	TestDeck* deck = this->GlobalDeck ( "deck" );
	ASSERT_TRUE ( deck );

	// With the global cleared and garbage collected, the shader lives on only through the deck's
	// reference.
	this->ExpectLua ( "deck:setShader ( shader ) shader = nil collectgarbage ()" );
	ASSERT_TRUE ( deck->GetShader ());
	EXPECT_STREQ ( deck->GetShader ()->TypeName (), "VEXOShader" );

	this->ExpectLua ( "deck:setShader ()" );	// a mismatch: nothing changes
	EXPECT_NE ( this->TakeLog ().find ( "setShader" ), std::string::npos );
	EXPECT_TRUE ( deck->GetShader ());

	this->ExpectLua ( "deck:setShader ( VEXODeckRemapper.new ())" );	// another class: refused, nothing changes
	EXPECT_NE ( this->TakeLog ().find ( "Bad cast at position 2" ), std::string::npos );
	EXPECT_TRUE ( deck->GetShader ());

	// A texture is handed back when taken; the number 42 yields nil and also clears the texture
	// set just before.
	this->ExpectLua (
		"local s = VEXOTexture.new ()\n"
		"expectEq ( deck:setTexture ( s ), s, 'texture returned' )\n"
		"expectEq ( deck:setTexture ( 42 ), nil, 'no texture from a number' )\n"
	);
	EXPECT_FALSE ( deck->GetTexture ());
}

//----------------------------------------------------------------//
// A grid deck drawing itself, a ring of grid decks and bounds decks naming
// each other are refused with a log, so drawing ends and each deck goes
// once scripts drop it; links that close no loop stay allowed.
TEST_F ( VEXODeckTest, DeckLinksThatWouldLoopAreRefused ) {

	// Four links are refused: a to itself, c back to a, bounds to itself, and other back to
	// bounds. The links to last and to the bounds decks close no loop and stand.
	this->ExpectLua (
		"local grid = VEXOGrid.new () grid:setSize ( 1, 1, 1, 1 ) grid:fill ( 1 )\n"
		"a, b, c = VEXOGridDeck2D.new (), VEXOGridDeck2D.new (), VEXOGridDeck2D.new ()\n"
		"for _, deck in ipairs { a, b, c } do deck:reserveBrushes ( 1 ) deck:setGrid ( grid ) end\n"
		"a:setDeck ( a )\n"
		"a:setDeck ( b ) b:setDeck ( c ) c:setDeck ( a )\n"
		"local bounds, other = VEXOBoundsDeck.new (), VEXOBoundsDeck.new ()\n"
		"bounds:setBoundsDeck ( bounds )\n"
		"bounds:setBoundsDeck ( other ) other:setBoundsDeck ( bounds )\n"
		"c:setBoundsDeck ( bounds ) a:setBoundsDeck ( other )\n"
		"last = TestDeck.new () c:setDeck ( last )\n"
	);
	std::string log = this->TakeLog ();
	size_t refused = 0;
	// Searching on from one past the last match counts each message once.
	for ( size_t at = log.find ( "DECK: a deck cannot" ); at != std::string::npos; at = log.find ( "DECK: a deck cannot", at + 1 )) {
		++refused;
	}
	EXPECT_EQ ( refused, 4u ) << log;

	// a draws b, b draws c, c draws the last deck once.
	TQMatrix4x4 proj;
	proj.Ident ();
	// The view spans -8 to 8 on x and y, so the single cell of each grid deck is in view and gets
	// drawn.
	proj.m [ 0 ] = proj.m [ 5 ] = 1.0f / 8.0f;
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
	// a is a grid deck, so it is fetched by the base type; GlobalDeck answers only a TestDeck.
	VEXODeck* a = this->Global < VEXODeck >( "a" );
	TestDeck* last = this->GlobalDeck ( "last" );
	ASSERT_TRUE ( a && last );
	a->Draw ( *this->mDevice, 1, nullptr );
	EXPECT_EQ ( last->mDraws.size (), 1u );
}
