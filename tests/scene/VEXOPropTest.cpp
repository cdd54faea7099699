// Props without pixels: defaults, attributes, visibility through parents,
// bounds and their override, the point test, the index bits and drawing
// state reaching the deck and the device, serialization, scissor rects.
#include "PropTestDeck.h"
#include "scene/SceneFixtures.h"

#include "core/VEXOLuaRegistration.h"
#include "gfx/device/VEXOShader.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOPartitionResultBuffer.h"
#include "scene/VEXOProp.h"
#include "scene/VEXOScissorRect.h"
#include "scene/VEXOSurfaceSampler2D.h"

// Exercises props from two sides: Lua snippets build the objects as globals and check what scripts
// can see, then C++ fetches the same objects by global name and checks world bounds, recorded
// draws and device state. The two sides share the fixture's Lua state, its device, and the draw
// list that a PropTestDeck fills, which has to be cleared before a draw is counted again. World
// positions, inherited colour and inherited visibility are worked out by forceUpdate, so the
// scripts call it after a change and update a parent before its child. The grid fixture further
// down extends this one with a ready-made grid prop.
class VEXOPropTest : public VEXOSceneFixture {
protected:

	void SetUp () override {
		VEXOSceneFixture::SetUp ();
		// The base SetUp has to run first, as it provides the Lua state used here. Without the
		// registration, PropTestDeck.new () in the scripts below would fail.
		VEXOLuaState state ( this->L );
		RegisterFactory < PropTestDeck >( state );
	}

	// The object held by a Lua global.
};

TEST_F ( VEXOPropTest, NewPropDefaultsAndTheDeckMask ) {

	// With neither a deck nor a bounds override, a prop has no bounds, so getBounds and getDims
	// give nil instead of an empty box. The numeric codes are pinned because scripts see these
	// values: renumbering the constants fails here.
	this->ExpectLua (
		"prop = VEXOProp.new ()\n"
		"expectEq ( prop:isVisible (), true, 'visible' )\n"
		"expectEq ( prop:getIndex (), 1, 'index' )\n"
		"expectEq ( prop:getPriority (), nil, 'priority' )\n"
		"expectEq ( prop:getBounds (), nil, 'bounds' )\n"
		"expectEq ( prop:getDims (), nil, 'dims' )\n"
		"expectEq ( VEXOProp.ATTR_VISIBLE, VEXOProp.ATTR_INDEX + 5, 'packed ids' )\n"
		"expectEq ( VEXOProp.DEPTH_TEST_LESS_EQUAL, 33, 'depth code' )\n"
		"expectEq ( VEXOProp.CULL_ALL, 27, 'cull code' )\n"
		"expectEq ( VEXOProp.GL_SRC_ALPHA, 7, 'blend factor' )\n"
		"expectEq ( VEXOProp.ATTR_X_LOC ~= nil and VEXOProp.ATTR_R_COL ~= nil, true, 'inherited constants' )\n"
	);
	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	ASSERT_TRUE ( prop );
	EXPECT_EQ ( prop->GetMask (), 0xFFFFFFFFu );

	// Setting a deck replaces the mask with the one the deck reports, here 1. Taking the deck away
	// leaves 0, not the all-ones mask of a new prop, so the two deckless states differ.
	this->ExpectLua ( "prop:setDeck ( PropTestDeck.new ())" );
	EXPECT_EQ ( prop->GetMask (), 1u );
	this->ExpectLua ( "prop:setDeck ()" );
	EXPECT_EQ ( prop->GetMask (), 0u );
	EXPECT_FALSE ( prop->GetDeck ());
}

TEST_F ( VEXOPropTest, BoundsComeFromTheDeckOrTheOverride ) {

	// Item 3 of the test deck is 1 wide and 3 high from the origin, so mirroring it in x moves its
	// span from 0..1 to -1..0 and leaves y at 0..3. The override then hides the deck's box until a
	// call without six numbers drops it, after which min x reads -1 again.
	this->ExpectLua (
		"prop = VEXOProp.new ()\n"
		"prop:setDeck ( PropTestDeck.new ())\n"
		"prop:setIndex ( 3 + 0x20000000 )\n"		// x flip
		"local x0, y0, z0, x1, y1, z1 = prop:getBounds ()\n"
		"expectEq ( x0, -1, 'flipped min x' ) expectEq ( x1, 0, 'flipped max x' ) expectEq ( y1, 3, 'max y' )\n"
		"local w, h = prop:getDims ()\n"
		"expectEq ( w, 1, 'width' ) expectEq ( h, 3, 'height' )\n"
		"prop:setBounds ( -5, -6, -7, 5.5, 6, 7 )\n"
		"x0, y0, z0, x1, y1, z1 = prop:getBounds ()\n"
		"expectEq ( x0 .. y0 .. z0 .. x1 .. y1 .. z1, '-5-6-75.567', 'override' )\n"
		"prop:setBounds ( 1, 2 )\n"				// not six numbers: cleared
		"expectEq ( prop:getBounds (), -1, 'cleared' )\n"
		"prop:setLoc ( 10, 0 )\n"
		"prop:forceUpdate ()\n"
	);
	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	ASSERT_TRUE ( prop );
	// The flipped box -1..0 moved by the location 10 gives 9..10. This also shows that the cleared
	// override no longer counts in the world bounds, which forceUpdate has just rebuilt.
	EXPECT_EQ ( prop->GetWorldBounds ().mMin.mX, 9.0f );
	EXPECT_EQ ( prop->GetWorldBounds ().mMax.mX, 10.0f );
	EXPECT_EQ ( prop->GetWorldBounds ().mMax.mY, 3.0f );
}

TEST_F ( VEXOPropTest, InsideTestsTheModelBoundsWithPad ) {

	struct Case {
		float	mX;
		float	mY;
		float	mPad;
		bool	mInside;
	};
	// The pad widens the box on its sides: 1.01 lies outside a box ending at 1, but inside one
	// ending at 1 + 0.02 = 1.02.
	const Case cases [] = {
		{ 1.0f, 1.0f, 0.0f, true },		// edges count
		{ 0.0f, 0.0f, 0.0f, true },
		{ 1.01f, 0.0f, 0.0f, false },
		{ 1.01f, 0.0f, 0.02f, true },
		{ 0.5f, -0.5f, 0.0f, false },
	};
	// No deck is set: the override alone is enough to give a prop bounds.
	ASSERT_TRUE ( this->RunLua ( "prop = VEXOProp.new () prop:setBounds ( 0, 0, 0, 1, 1, 0 )" ));
	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	ASSERT_TRUE ( prop );
	// The prop still sits at the origin in this loop, so model and world points coincide. After
	// the move to x = 10 below, world 10.5 maps back to model 0.5, which is inside, and world 0.5
	// maps to -9.5, which is not.
	for ( const Case& c : cases ) {
		TQVec3D point;
		point.Init ( c.mX, c.mY, 0.0f );
		EXPECT_EQ ( prop->Inside ( point, c.mPad ), c.mInside ) << c.mX << ", " << c.mY << " pad " << c.mPad;
	}

	// In world space: the point goes through the prop's transform.
	this->ExpectLua (
		"prop:setLoc ( 10, 0 ) prop:forceUpdate ()\n"
		"expectEq ( prop:inside ( 10.5, 0.5 ), true, 'moved inside' )\n"
		"expectEq ( prop:inside ( 0.5, 0.5 ), false, 'moved away' )\n"
		"expectEq ( VEXOProp.new ():inside (), false, 'no bounds' )\n"
	);
}

TEST_F ( VEXOPropTest, VisibilityFollowsParentsAtTheirNextUpdate ) {

	// A prop keeps its own flag (ATTR_LOCAL_VISIBLE) apart from the resulting state (ATTR_VISIBLE,
	// isVisible). The parent's state is folded in when the child updates, so the parent must be
	// updated first. Setting the child's own flag cannot override a hidden parent, while clearing
	// it shows at once, without an update. setVisible without an argument means true, and a child
	// unlinked from its parent no longer follows it.
	this->ExpectLua (
		"parent = VEXOProp.new ()\n"
		"child = VEXOProp.new ()\n"
		"child:setParent ( parent )\n"
		"parent:setVisible ( false )\n"
		"parent:forceUpdate () child:forceUpdate ()\n"
		"expectEq ( child:isVisible (), false, 'hidden by the parent' )\n"
		"expectEq ( child:getAttr ( VEXOProp.ATTR_VISIBLE ), 0, 'ATTR_VISIBLE' )\n"
		"expectEq ( child:getAttr ( VEXOProp.ATTR_LOCAL_VISIBLE ), 1, 'ATTR_LOCAL_VISIBLE' )\n"
		"child:setVisible ( true ) child:forceUpdate ()\n"
		"expectEq ( child:isVisible (), false, 'still hidden' )\n"
		"parent:setVisible () parent:forceUpdate () child:forceUpdate ()\n"
		"expectEq ( child:isVisible (), true, 'shown again' )\n"
		"child:setAttr ( VEXOProp.ATTR_VISIBLE, 0 )\n"
		"expectEq ( child:isVisible (), true, 'ATTR_VISIBLE is read only' )\n"
		"child:setAttr ( VEXOProp.ATTR_LOCAL_VISIBLE, 0 )\n"
		"expectEq ( child:isVisible (), false, 'ATTR_LOCAL_VISIBLE writes the flag' )\n"
		"child:setParent ()\n"
		"parent:setVisible ( false ) parent:forceUpdate ()\n"
		"child:setVisible ( true ) child:forceUpdate ()\n"
		"expectEq ( child:isVisible (), true, 'unlinked' )\n"
	);
}

TEST_F ( VEXOPropTest, ParentsPassColourAndTransform ) {

	// Locations add up, 5 + 1 = 6. The child sets no colour of its own, so the parent's red of 0.5
	// comes through unchanged.
	this->ExpectLua (
		"parent = VEXOProp.new () parent:setLoc ( 5, 0 ) parent:setColor ( 0.5, 1, 1, 1 )\n"
		"child = VEXOProp.new () child:setParent ( parent ) child:setLoc ( 1, 0 )\n"
		"parent:forceUpdate () child:forceUpdate ()\n"
		"expectEq ( child:getWorldLoc (), 6, 'world x' )\n"
	);
	VEXOProp* child = this->Global < VEXOProp >( "child" );
	ASSERT_TRUE ( child );
	EXPECT_FLOAT_EQ ( child->GetFinalColor ().mR, 0.5f );
}

TEST_F ( VEXOPropTest, IndexAttributeAndSetIndexReachTheDeck ) {

	// The attribute system works in floats while the index is an integer, so 4.7 is stored as 4.
	// The move by 2 with a length of 0 takes effect at once, giving 6.
	this->ExpectLua (
		"deck = PropTestDeck.new ()\n"
		"prop = VEXOProp.new () prop:setDeck ( deck )\n"
		"prop:setAttr ( VEXOProp.ATTR_INDEX, 4.7 )\n"
		"expectEq ( prop:getIndex (), 4, 'truncated' )\n"
		"prop:moveAttr ( VEXOProp.ATTR_INDEX, 2, 0 )\n"
		"expectEq ( prop:getAttr ( VEXOProp.ATTR_INDEX ), 6, 'added' )\n"
	);
	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	PropTestDeck* deck = this->Global < PropTestDeck >( "deck" );
	ASSERT_TRUE ( prop && deck );

	struct Case {
		uint32_t	mIndex;
		bool		mDrawn;
		float		mXScale;
		float		mYScale;
	};
	// The index carries the item number in its low bits and the tile flags in its high bits. Item
	// 0 means nothing to draw, and the hide flag suppresses a real item. The flip flags leave the
	// item at 3 and turn up as negative scales.
	const Case cases [] = {
		{ 0, false, 0, 0 },
		{ 3 | VEXODeck::TILE_HIDE, false, 0, 0 },
		{ 3, true, 1, 1 },
		{ 3 | VEXODeck::TILE_X_FLIP, true, -1, 1 },
		{ 3 | VEXODeck::TILE_XY_FLIP, true, -1, -1 },
	};
	for ( const Case& c : cases ) {
		// The deck appends to its list, so draws of the previous case would otherwise be counted
		// in this one.
		deck->mDraws.clear ();
		prop->SetIndex ( c.mIndex );
		// A sub-primitive of -1 asks for the whole prop rather than for one cell.
		prop->Draw ( this->DrawContext (), -1 );
		SCOPED_TRACE ( c.mIndex );
		ASSERT_EQ ( deck->mDraws.size (), c.mDrawn ? 1u : 0u );
		// The list is empty for the undrawn cases, so reading its first entry would run past the
		// end.
		if ( !c.mDrawn ) continue;
		EXPECT_EQ ( deck->mDraws [ 0 ].mItem, 3u );
		EXPECT_EQ ( deck->mDraws [ 0 ].mXScale, c.mXScale );
		EXPECT_EQ ( deck->mDraws [ 0 ].mYScale, c.mYScale );
	}

	// A remapper in between.
	this->ExpectLua ( "r = VEXODeckRemapper.new () r:reserve ( 3 ) r:setRemap ( 3, 2 ) prop:setRemapper ( r )" );
	deck->mDraws.clear ();
	// The prop's index stays 3; the remapper exchanges it for 2 on the way to the deck, so the
	// recorded item differs from the one set.
	prop->SetIndex ( 3 );
	prop->Draw ( this->DrawContext (), -1 );
	ASSERT_EQ ( deck->mDraws.size (), 1u );
	EXPECT_EQ ( deck->mDraws [ 0 ].mItem, 2u );
}

TEST_F ( VEXOPropTest, HiddenOrDecklessPropsDrawNothing ) {

	// The three props fail to draw for different reasons: a cleared flag of its own, a hidden
	// parent, and no deck. The parent is updated before the child, which would otherwise not yet
	// know that it is hidden.
	this->ExpectLua (
		"deck = PropTestDeck.new ()\n"
		"parent = VEXOProp.new () parent:setVisible ( false ) parent:forceUpdate ()\n"
		"hidden = VEXOProp.new () hidden:setDeck ( deck ) hidden:setVisible ( false ) hidden:forceUpdate ()\n"
		"child = VEXOProp.new () child:setDeck ( deck ) child:setParent ( parent ) child:forceUpdate ()\n"
		"bare = VEXOProp.new ()\n"
	);
	PropTestDeck* deck = this->Global < PropTestDeck >( "deck" );
	ASSERT_TRUE ( deck );
	for ( const char* name : { "hidden", "child", "bare" }) {
		this->Global < VEXOProp >( name )->Render ( this->DrawContext ());
	}
	EXPECT_TRUE ( deck->mDraws.empty ());
	// Flushing before the count means that geometry still waiting in the device's buffer would be
	// noticed as well.
	this->mDevice->Flush ();
	EXPECT_EQ ( this->mDevice->GetDrawCount (), 0u );
}

TEST_F ( VEXOPropTest, DrawingStateReachesTheDevice ) {

	this->ExpectLua (
		"deck = PropTestDeck.new ()\n"
		"prop = VEXOProp.new () prop:setDeck ( deck )\n"
		"prop:setColor ( 1, 0.5, 0.25, 1 )\n"
		"prop:setBlendMode ( VEXOProp.BLEND_ADD )\n"
		"prop:setDepthTest ( VEXOProp.DEPTH_TEST_LESS )\n"
		"prop:setCullMode ( VEXOProp.CULL_BACK )\n"
		"prop:setDepthMask ( false )\n"
		"prop:forceUpdate ()\n"
	);
	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	ASSERT_TRUE ( prop );

	// The state is loaded directly, without a draw, so the device calls checked below come from
	// the prop's settings and not from the deck.
	prop->LoadGfxState ( *this->mDevice );
	EXPECT_FLOAT_EQ ( this->mDevice->GetPenColor ().mG, 0.5f );
	EXPECT_FALSE ( this->ArgsOf ( "DepthFunc" ).empty ());
	EXPECT_FALSE ( this->ArgsOf ( "CullFace" ).empty ());
	// The recorded call holds the source factor followed by the destination factor, as doubles,
	// hence the casts. BLEND_ADD stands for source alpha and one. The device receives OpenGL's own
	// constants, not the code 7 that scripts see for GL_SRC_ALPHA.
	std::vector < double > blend = this->ArgsOf ( "BlendFunc" );
	ASSERT_EQ ( blend.size (), 2u );
	EXPECT_EQ ( blend [ 0 ], ( double )GL_SRC_ALPHA );
	EXPECT_EQ ( blend [ 1 ], ( double )GL_ONE );
}

TEST_F ( VEXOPropTest, BillboardPropsTurnByTheDeviceBillboardAboutTheirPivot ) {

	ASSERT_TRUE ( this->RunLua (
		"prop = VEXOProp.new () prop:setDeck ( PropTestDeck.new ())\n"
		"prop:setLoc ( 10, 0 ) prop:setPiv ( 1, 0 ) prop:forceUpdate ()\n"
	));
	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	ASSERT_TRUE ( prop );

	// The quarter turn is on the device before either draw. The first draw must ignore it, because
	// the prop is not yet a billboard, which leaves the plain translation of location minus pivot,
	// 10 - 1 = 9.
	TQMatrix4x4 turn;
	turn.RotateZ ( 3.14159265f * 0.5f );
	this->mDevice->SetBillboardMtx ( turn );

	prop->Draw ( this->DrawContext (), -1 );
	const TQMatrix4x4& plain = this->mDevice->GetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM );
	EXPECT_NEAR ( plain.m [ 0 ], 1.0f, 1e-5f );
	EXPECT_NEAR ( plain.m [ 12 ], 9.0f, 1e-5f );	// the pivot sits at the location

	this->ExpectLua ( "prop:setBillboard ( true )" );
	prop->Draw ( this->DrawContext (), -1 );
	const TQMatrix4x4& turned = this->mDevice->GetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM );
	// A quarter turn about z sends the x axis (1, 0) to (0, 1), so the first column becomes 0, 1.
	// For the pivot to stay at (10, 0), the translation has to change from (9, 0) to (10, -1);
	// turning about the model origin instead would fail the two sums below.
	EXPECT_NEAR ( turned.m [ 0 ], 0.0f, 1e-5f );
	EXPECT_NEAR ( turned.m [ 1 ], 1.0f, 1e-5f );
	// The pivot (1, 0) keeps its world place (10, 0).
	EXPECT_NEAR ( turned.m [ 12 ] + turned.m [ 0 ], 10.0f, 1e-5f );
	EXPECT_NEAR ( turned.m [ 13 ] + turned.m [ 1 ], 0.0f, 1e-5f );
}

TEST_F ( VEXOPropTest, BlendModeAttributeCopiesTheWholeMode ) {

	ASSERT_TRUE ( this->RunLua ( "a = VEXOProp.new () b = VEXOProp.new () a:setBlendMode ( VEXOProp.GL_ONE, VEXOProp.GL_ZERO ) a:setBlendEquation ( VEXOProp.GL_FUNC_SUBTRACT )" ));
	VEXOProp* a = this->Global < VEXOProp >( "a" );
	VEXOProp* b = this->Global < VEXOProp >( "b" );
	ASSERT_TRUE ( a && b );

	// A packed id joins the class's type id with the attribute, which routes the operation to the
	// VEXOProp part of the object.
	uint32_t attr = VEXOAttrOp::PackID ( TQTypeID < VEXOProp >::GetID (), VEXOProp::ATTR_BLEND_MODE );
	VEXOAttrOp op;
	// One operation object carries the value across: GET on the first prop fills it and SET on the
	// second reads it. The order matters, as SET would have nothing to apply before the GET.
	ASSERT_TRUE ( a->ApplyAttrOp ( attr, op, VEXOAttrOp::GET ));
	ASSERT_TRUE ( b->ApplyAttrOp ( attr, op, VEXOAttrOp::SET ));
	VEXOAttrOp check;
	b->ApplyAttrOp ( attr, check, VEXOAttrOp::GET );
	// The argument is the fallback for an operation that holds no blend mode. The equation is
	// checked along with both factors, since a copy of the factors alone would lose the
	// subtraction.
	VEXOBlendMode mode = check.GetValue ( VEXOBlendMode ());
	EXPECT_EQ ( mode.mEquation, ( uint32_t )TQGL_FUNC_SUBTRACT );
	EXPECT_EQ ( mode.mSourceFactor, ( uint32_t )TQGL_ONE );
	EXPECT_EQ ( mode.mDestFactor, ( uint32_t )TQGL_ZERO );
}

TEST_F ( VEXOPropTest, SerializedPropRestoresItsDeckButNotItsLocation ) {

	// The text is a Lua chunk that builds the prop again when run. The fifth value of getBounds is
	// max y: the copy has the default index 1, whose item is 1 high, so a 1 there can only come
	// from the restored deck.
	this->ExpectLua (
		"local prop = VEXOProp.new ()\n"
		"prop:setDeck ( PropTestDeck.new ())\n"
		"prop:setLoc ( 5, 6 )\n"
		"local text = VEXOSerializer.serializeToString ( prop )\n"
		"copy = loadstring ( text ) ()\n"
		"expectEq ( copy:getLoc (), 0, 'location not saved' )\n"
		"expectEq ( select ( 5, copy:getBounds ()), 1, 'deck restored' )\n"
	);
	VEXOProp* copy = this->Global < VEXOProp >( "copy" );
	ASSERT_TRUE ( copy );
	ASSERT_TRUE ( copy->GetDeck ());
	EXPECT_STREQ ( copy->GetDeck ()->TypeName (), "PropTestDeck" );
	// Setting a deck from a script would have made this 1.
	EXPECT_EQ ( copy->GetMask (), 0xFFFFFFFFu );	// reading a deck leaves the mask
}

TEST_F ( VEXOPropTest, SetPriorityTakesIntegersOrUnsets ) {

	// Fractions are cut off, 12.9 giving 12, and negative priorities are kept as they are. Calling
	// without an argument returns the prop to having no priority, which reads as nil just like on
	// a new prop and is distinct from 0.
	this->ExpectLua (
		"local prop = VEXOProp.new ()\n"
		"prop:setPriority ( 12.9 ) expectEq ( prop:getPriority (), 12, 'priority' )\n"
		"prop:setPriority ( -3 ) expectEq ( prop:getPriority (), -3, 'negative' )\n"
		"prop:setPriority () expectEq ( prop:getPriority (), nil, 'unset' )\n"
	);
}

TEST_F ( VEXOPropTest, ObjectSettersTakeNilAndRejectOtherClasses ) {

	// An object of the wrong class leaves the current deck in place, whereas setDeck without an
	// argument clears it. The deck and the scissor rect are held by no Lua variable, so the final
	// collection runs with the prop as their holder.
	this->ExpectLua (
		"prop = VEXOProp.new ()\n"
		"prop:setDeck ( PropTestDeck.new ())\n"
		"local bounds = { prop:getBounds () }\n"
		"prop:setDeck ( VEXOProp.new ())\n"					// a bad cast is refused
		"expectEq ( select ( '#', prop:getBounds ()), #bounds, 'deck kept' )\n"
		"prop:setScissorRect ( VEXOScissorRect.new ())\n"
		"prop:setUVTransform ( VEXOTransform.new ())\n"
		"prop:setUVTransform ()\n"
		"expectEq ( prop:setTexture ( 42 ), nil, 'no texture from a number' )\n"
		"collectgarbage ()\n"
	);
	// The refusal is reported in the log and raises no Lua error, so the script above runs to its
	// end.
	EXPECT_NE ( this->TakeLog ().find ( "Bad cast" ), std::string::npos );
}

TEST_F ( VEXOPropTest, ScissorRectFollowsItsTransformAndClipsByItsParent ) {

	// With an identity matrix, window units equal world units, and the rectangles can be compared
	// without any scaling.
	TQMatrix4x4 identity;
	identity.Ident ();

	this->ExpectLua (
		"rect = VEXOScissorRect.new ()\n"
		"rect:setRect ( 0, 0, 100, 50 )\n"
		"local x0, y0, x1, y1 = rect:getRect ()\n"
		"expectEq ( x0 .. y0 .. x1 .. y1, '0010050', 'getRect' )\n"
		"rect:setLoc ( 10, 0 ) rect:forceUpdate ()\n"
		"child = VEXOScissorRect.new ()\n"
		"child:setRect ( 200, 10, 300, 20 )\n"		// wholly right of its parent
		"child:setScissorRect ( rect )\n"
	);
	VEXOScissorRect* rect = this->Global < VEXOScissorRect >( "rect" );
	VEXOScissorRect* child = this->Global < VEXOScissorRect >( "child" );
	ASSERT_TRUE ( rect && child );

	// The span 0..100 moved by 10 gives 10..110.
	TQMetaRect < float > window = rect->GetScissorRect ( identity );
	EXPECT_EQ ( window.mXMin, 10.0f );
	EXPECT_EQ ( window.mXMax, 110.0f );
	EXPECT_EQ ( window.mYMax, 50.0f );

	// The child's span 200..300 is clamped into the parent's 10..110, so both ends land on 110.
	// The outcome is a rectangle of zero width, not one with its ends reversed. In y, 10..20
	// already lies within 0..50 and stays.
	window = child->GetScissorRect ( identity );
	EXPECT_EQ ( window.mXMin, 110.0f );
	EXPECT_EQ ( window.mXMax, 110.0f );
	EXPECT_EQ ( window.mYMin, 10.0f );
	EXPECT_EQ ( window.mYMax, 20.0f );

	// A loop is refused and logged; the old parent stays.
	this->TakeLog ();
	// The child already clips by rect, so the first call would close a loop of two and the second
	// a loop of one. Following such a chain of parents would not end.
	this->ExpectLua ( "rect:setScissorRect ( child ) child:setScissorRect ( child )" );
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "cannot clip itself" ), std::string::npos ) << log;
	EXPECT_EQ ( child->GetScissorRect ( identity ).mXMax, 110.0f );
	EXPECT_EQ ( rect->GetScissorRect ( identity ).mXMax, 110.0f );
}

TEST_F ( VEXOPropTest, PartitionAttributeMovesThePropBetweenPartitions ) {

	ASSERT_TRUE ( this->RunLua ( "prop = VEXOProp.new () prop:setBounds ( 0, 0, 0, 1, 1, 0 ) a = VEXOPartition.new () b = VEXOPartition.new ()" ));
	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	VEXOPartition* a = this->Global < VEXOPartition >( "a" );
	VEXOPartition* b = this->Global < VEXOPartition >( "b" );
	ASSERT_TRUE ( prop && a && b );

	uint32_t attr = VEXOAttrOp::PackID ( TQTypeID < VEXOProp >::GetID (), VEXOProp::ATTR_PARTITION );
	struct Step {
		VEXOPartition*	mSet;
		VEXOPartition*	mExpected;
	};
	// The second step sets the partition the prop is already in, which has to succeed and change
	// nothing. The third moves it straight from one partition to the other, and the null step
	// takes it out.
	const Step steps [] = {{ a, a }, { a, a }, { b, b }, { nullptr, nullptr }};
	for ( const Step& step : steps ) {
		VEXOAttrOp op;
		op.SetValue < VEXOPartition* >( step.mSet );
		EXPECT_TRUE ( prop->ApplyAttrOp ( attr, op, VEXOAttrOp::SET ));
		VEXOAttrOp get;
		prop->ApplyAttrOp ( attr, get, VEXOAttrOp::GET );
		EXPECT_EQ ( get.GetValue < VEXOPartition* >( nullptr ), step.mExpected );
		// The prop is asked directly as well: in the null step the attribute's fallback is also
		// null, so that reading alone could not tell a stored null from no value.
		EXPECT_EQ ( prop->GetPartition (), step.mExpected );
	}
	EXPECT_FALSE ( a->IsEmpty ( *prop ) || b->IsEmpty ( *prop ));
}

TEST_F ( VEXOPropTest, SurfaceSamplerTakesPropsWithADeckAsItsSource ) {

	ASSERT_TRUE ( this->RunLua (
		"bare = VEXOProp.new () bare:setLoc ( 10, 0 ) bare:forceUpdate ()\n"
		"prop = VEXOProp.new () prop:setDeck ( PropTestDeck.new ()) prop:setLoc ( 10, 0 ) prop:forceUpdate ()\n"
	));
	TQRect worldRect;
	worldRect.Init ( 10.0f, 0.0f, 12.0f, 2.0f );
	TQAffine3D transform;
	transform.Ident ();
	transform.m [ 9 ] = 100.0f;
	VEXOSurfaceSampler2D sampler;
	sampler.Init ( worldRect, transform );

	// A prop without a deck does not offer itself as the source, so the sampler keeps the
	// rectangle in world units, starting at 10.
	this->Global < VEXOProp >( "bare" )->GatherSurfaces ( sampler );
	EXPECT_EQ ( sampler.GetSourcePrim (), nullptr );
	EXPECT_EQ ( sampler.GetLocalRect ().mXMin, 10.0f );

	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	// Becoming the source moves the rectangle into the prop's model space, 10..12 less the
	// location 10 giving 0..2. The work matrix joins the prop's placement with the sampler's
	// transform, 10 + 100 = 110. Clearing the source below has to undo both.
	prop->GatherSurfaces ( sampler );
	EXPECT_EQ ( sampler.GetSourcePrim (), prop );
	EXPECT_EQ ( sampler.GetLocalRect ().mXMin, 0.0f );
	EXPECT_EQ ( sampler.GetLocalRect ().mXMax, 2.0f );
	EXPECT_EQ ( sampler.GetWorkMatrix ().m [ 9 ], 110.0f );

	sampler.SetSourcePrim ( nullptr );
	EXPECT_EQ ( sampler.GetLocalRect ().mXMin, 10.0f );
	EXPECT_EQ ( sampler.GetWorkMatrix ().m [ 9 ], 100.0f );
}

//----------------------------------------------------------------//
// A 3 by 2 grid of 2 by 2 tiles: item 3, item 3 mirrored in x, none;
// item 3 hidden, item 1, only a flip bit. The view spans -16 to 16.
class VEXOGridPropTest : public VEXOPropTest {
protected:

	void SetUp () override {
		VEXOPropTest::SetUp ();
		// setRow takes the row number first, counted from 1, then the tiles from left to right.
		// 0x20000000 is the x flip and 0x80000000 the hide flag.
		ASSERT_TRUE ( this->RunLua (
			"deck = PropTestDeck.new ()\n"
			"grid = VEXOGrid.new ()\n"
			"grid:initRectGrid ( 3, 2, 2, 2 )\n"
			"grid:setRow ( 1, 3, 3 + 0x20000000, 0 )\n"
			"grid:setRow ( 2, 3 + 0x80000000, 1, 0x20000000 )\n"
			"prop = VEXOProp.new () prop:setDeck ( deck ) prop:setGrid ( grid )\n"
			"prop:setLoc ( 10, 0 ) prop:forceUpdate ()\n"
		));
		this->mProp = this->Global < VEXOProp >( "prop" );
		this->mDeck = this->Global < PropTestDeck >( "deck" );
		// A fatal failure in SetUp keeps the test body from running, so the grid tests use both
		// pointers without checking them again.
		ASSERT_TRUE ( this->mProp && this->mDeck );

		TQMatrix4x4 proj;
		proj.Ident ();
		// Scaling by 1/16 maps world -16..16 onto the clip range -1..1.
		proj.m [ 0 ] = proj.m [ 5 ] = 1.0f / 16.0f;
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
		// The view volume is derived from the transforms, so it must be refreshed after the
		// projection changes, or the grid would be culled against the old view.
		this->mDevice->UpdateViewVolume ();
	}

	// Both pointers are borrowed: the Lua globals prop and deck keep the objects alive for the
	// length of a test.
	VEXOProp*		mProp = nullptr;
	PropTestDeck*	mDeck = nullptr;
};

TEST_F ( VEXOGridPropTest, GridDrawsEachTileAtItsCellCentreAndSize ) {

	this->mProp->Draw ( this->DrawContext (), -1 );
	ASSERT_EQ ( this->mDeck->mDraws.size (), 3u );

	struct Expected {
		uint32_t	mItem;
		float		mXOff;
		float		mYOff;
		float		mXScale;
	};
	// Offsets are cell centres in model space, so the prop's location of 10 does not appear: with
	// tiles 2 wide, columns 1 and 2 centre on 1 and 3. The scale is the tile size, negative for
	// the mirrored tile. The empty, the hidden and the flip-only cell leave no entry.
	const Expected expected [] = {{ 3, 1, 1, 2 }, { 3, 3, 1, -2 }, { 1, 3, 3, 2 }};
	for ( uint32_t i = 0; i < 3; ++i ) {
		const PropTestDeck::DrawCall& draw = this->mDeck->mDraws [ i ];
		SCOPED_TRACE ( i );
		EXPECT_EQ ( draw.mItem, expected [ i ].mItem );
		EXPECT_EQ ( draw.mXOff, expected [ i ].mXOff );
		EXPECT_EQ ( draw.mYOff, expected [ i ].mYOff );
		EXPECT_EQ ( draw.mXScale, expected [ i ].mXScale );
		EXPECT_EQ ( draw.mYScale, 2.0f );
	}

	// One cell by its address.
	this->mDeck->mDraws.clear ();
	// Addresses count from 0 along the rows: column 2 of row 2 is 1 * 3 + 1 = 4.
	this->mProp->Draw ( this->DrawContext (), 4 );
	ASSERT_EQ ( this->mDeck->mDraws.size (), 1u );
	EXPECT_EQ ( this->mDeck->mDraws [ 0 ].mItem, 1u );
	EXPECT_EQ ( this->mDeck->mDraws [ 0 ].mXOff, 3.0f );
}

TEST_F ( VEXOGridPropTest, ColumnsOutsideTheViewAreNotDrawn ) {

	this->ExpectLua ( "prop:setLoc ( -20, 0 ) prop:forceUpdate ()" );	// the first column ends at x = -16
	this->mProp->Draw ( this->DrawContext (), -1 );
	// At -20 the second column spans -18..-16 and so touches the view's edge, which is enough for
	// it to be drawn: one tile from each row, both centred on 3. The third column is in range too,
	// but holds nothing to draw.
	ASSERT_EQ ( this->mDeck->mDraws.size (), 2u );
	EXPECT_EQ ( this->mDeck->mDraws [ 0 ].mXOff, 3.0f );
	EXPECT_EQ ( this->mDeck->mDraws [ 1 ].mXOff, 3.0f );

	// Wholly out of view, the range is clamped onto the nearest column.
	this->ExpectLua ( "prop:setLoc ( 40, 0 ) prop:forceUpdate ()" );
	this->mDeck->mDraws.clear ();
	this->mProp->Draw ( this->DrawContext (), -1 );
	// The range shrinks to one column and not to nothing, so the first column is still walked. Its
	// upper tile draws, centred on 1, and its lower tile is hidden.
	ASSERT_EQ ( this->mDeck->mDraws.size (), 1u );
	EXPECT_EQ ( this->mDeck->mDraws [ 0 ].mXOff, 1.0f );
}

TEST_F ( VEXOGridPropTest, GridBoundsAreItsFrameOrGlobalWhenItRepeats ) {

	// The frame is 3 * 2 = 6 wide and 2 * 2 = 4 high, with y running from 4 down to 0, hence the
	// height of -4. Unlike setDeck, setGrid without an argument keeps the current grid. A
	// repeating grid has no edge, so getBounds gives nil even though every point tested is inside.
	this->ExpectLua (
		"local x0, y0, z0, x1, y1 = prop:getBounds ()\n"
		"expectEq ( x0 .. ',' .. y0 .. ',' .. x1 .. ',' .. y1, '0,4,6,0', 'frame with y exchanged' )\n"
		"expectEq ( select ( 2, prop:getDims ()), -4, 'height' )\n"
		"expectEq ( prop:getGrid (), grid, 'getGrid' )\n"
		"prop:setGrid () prop:setGrid ( deck )\n"		// neither replaces it
		"expectEq ( prop:getGrid (), grid, 'kept' )\n"
		"grid:setRepeat ( true )\n"
		"expectEq ( prop:getBounds (), nil, 'global bounds' )\n"
		"expectEq ( prop:inside ( 1000, -1000 ), true, 'inside everywhere' )\n"
	);
	// World bounds put y back in order, 0..4, and end at 10 + 6 = 16 in x. They still show the
	// finite frame, because no update has run since setRepeat.
	EXPECT_EQ ( this->mProp->GetWorldBounds ().mMin.mY, 0.0f );
	EXPECT_EQ ( this->mProp->GetWorldBounds ().mMax.mY, 4.0f );
	EXPECT_EQ ( this->mProp->GetWorldBounds ().mMax.mX, 16.0f );
}

TEST_F ( VEXOGridPropTest, ExpandForSortAddsOneResultPerDrawnCell ) {

	VEXOPartitionResultBuffer buffer;
	// Without expansion the whole grid is a single result: sub-primitive -1, placed at the prop's
	// own location, with a box around the full frame.
	this->mProp->AddToResults ( buffer, 7 );
	ASSERT_EQ ( buffer.GetTotalResults (), 1u );
	EXPECT_EQ ( buffer.GetResults ()[ 0 ].mSubPrimID, -1 );
	EXPECT_EQ ( buffer.GetResults ()[ 0 ].mLoc.mX, 10.0f );
	EXPECT_EQ ( buffer.GetResults ()[ 0 ].mBounds.mMax.mX, 16.0f );

	this->ExpectLua ( "prop:setExpandForSort ( true ) prop:setPriority ( 5 )" );
	buffer.Reset ();
	this->mProp->AddToResults ( buffer, 7 );
	ASSERT_EQ ( buffer.GetTotalResults (), 3u );

	// The addresses are those Draw accepts for a single cell; 2, 3 and 5 are missing because
	// nothing is drawn there. The locations are cell centres in world space, 10 + 1 and 10 + 3, so
	// cells can be sorted separately, while key and priority are shared by the results.
	const int addresses [] = { 0, 1, 4 };
	const float locX [] = { 11.0f, 13.0f, 13.0f };
	for ( uint32_t i = 0; i < 3; ++i ) {
		const VEXOPartitionResult& result = buffer.GetResults ()[ i ];
		SCOPED_TRACE ( i );
		EXPECT_EQ ( result.mProp, this->mProp );
		EXPECT_EQ ( result.mKey, 7u );
		EXPECT_EQ ( result.mPriority, 5 );
		EXPECT_EQ ( result.mSubPrimID, addresses [ i ]);
		EXPECT_EQ ( result.mLoc.mX, locX [ i ]);
	}
	// The mirrored item 3 of cell 1 covers its cell at the tile's size: 2 wide, 6 high.
	const TQBox& box = buffer.GetResults ()[ 1 ].mBounds;
	// Item 3 spans 0..1 by 0..3. Scaled by -2 and 2 about the centre (3, 1), it covers x 1..3 and
	// y 1..7, and the location adds 10 to x.
	EXPECT_EQ ( box.mMin.mX, 11.0f );
	EXPECT_EQ ( box.mMax.mX, 13.0f );
	EXPECT_EQ ( box.mMin.mY, 1.0f );
	EXPECT_EQ ( box.mMax.mY, 7.0f );
}

TEST_F ( VEXOGridPropTest, SerializedPropRestoresItsGrid ) {

	// The copy gets a grid of its own with the same tiles, so editing one prop's grid afterwards
	// leaves the other alone.
	this->ExpectLua (
		"copy = loadstring ( VEXOSerializer.serializeToString ( prop )) ()\n"
		"local g = copy:getGrid ()\n"
		"expectEq ( g:getTile ( 2, 2 ), 1, 'tile' )\n"
		"expectEq ( g ~= grid, true, 'a new grid' )\n"
	);
}

//----------------------------------------------------------------//
// The deck a grid prop draws runs a script that takes the prop's deck, grid
// or remapper away and collects it: the loop walks every tile with what it
// started with (a collected deck keeps its engine side, not its callback).
TEST_F ( VEXOGridPropTest, GridLoopHoldsWhatItWalksWhileScriptsDrop ) {

	struct Case {
		const char*		mDrop;
		int				mDrawn;
	};
	// The test grid has three tiles to draw. Losing the grid or the remapper midway must not
	// shorten the walk; losing the deck takes the callback with it, so just the first call is
	// certain to be counted.
	const Case cases [] = {
		{ "prop:setGrid ( VEXOGrid.new ())", 3 },
		{ "prop:setRemapper ( nil )", 3 },
		{ "prop:setDeck ( nil )", 1 },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mDrop );
		// The deck, grid and remapper are locals or temporaries, so once the script returns the
		// prop is what holds them. Dropping one inside the callback and collecting at once makes
		// it go away in the middle of the loop, which is the situation under test.
		std::string code =
			"local cells = VEXOScriptDeck.new () cells:setRect ( -0.5, -0.5, 0.5, 0.5 )\n"
			"cells:setDrawCallback ( function () drawn = drawn + 1 " + std::string ( test.mDrop ) + " collectgarbage () end )\n"
			"local copy = VEXOGrid.new () copy:initRectGrid ( 3, 2, 2, 2 )\n"
			"copy:setRow ( 1, 3, 3, 0 ) copy:setRow ( 2, 0, 1, 0 )\n"
			"drawn = 0\n"
			"prop:setDeck ( cells ) prop:setGrid ( copy ) prop:setRemapper ( VEXODeckRemapper.new ())\n";
		this->ExpectLua ( code.c_str ());
		this->mProp->Draw ( this->DrawContext (), -1 );
		// The expected number is a lower bound, since how many callbacks still run after the deck
		// is dropped is left open.
		EXPECT_GE ( std::stoi ( this->Eval ( "drawn" )), test.mDrawn );
	}
}

TEST_F ( VEXOPropTest, AttributeOperationsReachTheirOwnPartOnly ) {

	ASSERT_TRUE ( this->RunLua ( "prop = VEXOProp.new () prop:setLoc ( 3, 4 ) prop:forceUpdate ()\n" ));
	VEXOProp* prop = this->Global < VEXOProp >( "prop" );
	ASSERT_TRUE ( prop );

	uint32_t transform = TQTypeID < VEXOTransform >::GetID ();
	uint32_t color = TQTypeID < VEXOColor >::GetID ();
	struct Case {
		uint32_t	mAttrID;
		uint32_t	mOp;
		float		mOperand;
		bool		mHandled;
		float		mAfter;	// read back with GET when handled
	};
	// The cases run in order on one prop, so earlier writes persist. Adding 90 to a rotation of 0
	// reads back as 90. The world y of 4 comes from the forceUpdate above. The INHERIT ids name
	// links to other objects and not values, so a GET on them is reported as not handled.
	const Case cases [] = {
		{ VEXOAttrOp::PackID ( transform, VEXOTransform::ATTR_Z_ROT ), VEXOAttrOp::ADD, 90.0f, true, 90.0f },
		{ VEXOAttrOp::PackID ( transform, VEXOTransform::ATTR_X_LOC ), VEXOAttrOp::SET, 7.0f, true, 7.0f },
		{ VEXOAttrOp::PackID ( transform, VEXOTransform::INHERIT_LOC ), VEXOAttrOp::GET, 0.0f, false, 0.0f },
		{ VEXOAttrOp::PackID ( TQTypeID < VEXOTransformBase >::GetID (), VEXOTransformBase::ATTR_WORLD_Y_LOC ), VEXOAttrOp::GET, 0.0f, true, 4.0f },
		{ VEXOAttrOp::PackID ( color, VEXOColor::ATTR_R_COL ), VEXOAttrOp::SET, 0.25f, true, 0.25f },
		{ VEXOAttrOp::PackID ( color, VEXOColor::INHERIT_COLOR ), VEXOAttrOp::GET, 0.0f, false, 0.0f },
		{ VEXOAttrOp::PackID ( TQTypeID < VEXOProp >::GetID (), VEXOProp::INHERIT_VISIBLE ), VEXOAttrOp::GET, 0.0f, false, 0.0f },
	};
	for ( const Case& c : cases ) {
		VEXOAttrOp op;
		op.SetValue < float >( c.mOperand );
		EXPECT_EQ ( prop->ApplyAttrOp ( c.mAttrID, op, c.mOp ), c.mHandled ) << std::hex << c.mAttrID;
		if ( !c.mHandled ) continue;
		VEXOAttrOp get;
		prop->ApplyAttrOp ( c.mAttrID, get, VEXOAttrOp::GET );
		// The fallback of -1 matches no expected value, so an operation that claims success
		// without storing a float fails here.
		EXPECT_EQ ( get.GetValue < float >( -1.0f ), c.mAfter ) << std::hex << c.mAttrID;
	}
}
