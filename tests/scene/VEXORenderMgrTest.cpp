// The render manager's frame and the render-table walk, over the GL call
// recorder: which frame buffers and renderables render in which order for
// nested tables, holes, values of other kinds and tables that contain
// themselves; what a frame buffer clears and with which colour.
#include "scene/SceneFixtures.h"

#include "core/VEXOLuaRegistration.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXORenderable.h"
#include "scene/VEXORenderMgr.h"

#include <string>

namespace {

std::string sRendered;

// Appends the object's Lua field "name" to what rendered.
void Record ( VEXOLuaObject& object ) {
	VEXOScopedLuaState state = object.PushLuaUserdata ();
	lua_getfield ( state, -1, "name" );
	sRendered += sRendered.empty () ? "" : " ";
	sRendered += lua_isstring ( state, -1 ) ? lua_tostring ( state, -1 ) : "?";
}

class RecordingFrameBuffer : public VEXOFrameBuffer {
public:
	RecordingFrameBuffer () { this->SetType < RecordingFrameBuffer, VEXOFrameBuffer >( this ); }
	void Render ( VEXODrawContext& context ) override { Record ( *this ); VEXOFrameBuffer::Render ( context ); }
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < RecordingFrameBuffer > >(); }
	const char* TypeName () const override { return "RecordingFrameBuffer"; }
};

class RecordingRenderable : public VEXORenderable {
public:
	RecordingRenderable () { this->SetType < RecordingRenderable, VEXORenderable >( this ); }
	void Render ( VEXODrawContext& ) override { Record ( *this ); }
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < RecordingRenderable > >(); }
	const char* TypeName () const override { return "RecordingRenderable"; }
};

} // namespace

class VEXORenderMgrTest : public VEXOSceneFixture {
protected:

	void SetUp () override {
		VEXOSceneFixture::SetUp ();
		VEXOLuaState state ( this->L );
		RegisterFactory < RecordingFrameBuffer >( state );
		RegisterFactory < RecordingRenderable >( state );
		// The default frame buffer draws 'last', so its place shows.
		this->ExpectLua (
			"for _, name in ipairs { 'fb1', 'fb2', 'fb3', 'fb4' } do\n"
			"	_G [ name ] = RecordingFrameBuffer.new ()\n"
			"	_G [ name ].name = name\n"
			"end\n"
			"for _, name in ipairs { 'r1', 'r2', 'r3', 'last' } do\n"
			"	_G [ name ] = RecordingRenderable.new ()\n"
			"	_G [ name ].name = name\n"
			"end\n"
			"VEXOGfxDevice.getFrameBuffer ():setRenderTable { last }\n"
		);
		sRendered.clear ();
	}

	// The first recorded call of that name (and those arguments, unless none
	// are given); past the end when there is none.
	size_t IndexOf ( const char* name, std::vector < double > args ) const {
		const std::vector < TQGLRecorder::Call >& calls = this->mRecorder->mCalls;
		for ( size_t i = 0; i < calls.size (); ++i ) {
			if (( calls [ i ].mName == name ) && ( args.empty () || ( calls [ i ].mArgs == args ))) return i;
		}
		return calls.size ();
	}

	std::string RenderFrame () {
		sRendered.clear ();
		VXHSimRender ();
		return sRendered;
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXORenderMgrTest, BufferTablesRenderInOrderThenTheDefaultBuffer ) {

	const struct {
		const char*		mScript;
		const char*		mRendered;
	} cases [] = {
		{ "", "last" },
		{ "VEXORenderMgr.setBufferTable { fb1, { fb2, fb3 }, fb4 }", "fb1 fb2 fb3 fb4 last" },
		{ "VEXORenderMgr.setBufferTable { fb1, 5, fb2 }", "fb1 last" },
		{ "VEXORenderMgr.setBufferTable { fb1, VEXOProp.new (), fb2 }", "fb1 fb2 last" },
		{ "VEXORenderMgr.setBufferTable { fb1, r1, fb2 }", "fb1 fb2 last" },
		{ "VEXORenderMgr.setBufferTable { fb1, nil, fb2 }", "fb1 last" },
		{ "VEXORenderMgr.setBufferTable { {}, fb1, { { fb2 } }, fb3 }", "fb1 fb2 fb3 last" },
		{ "local t = { fb1 } VEXORenderMgr.setBufferTable { t, fb2, t }", "fb1 fb2 fb1 last" },
		{ "local t = { fb1 } t [ 2 ] = t t [ 3 ] = fb2 VEXORenderMgr.setBufferTable ( t )", "fb1 fb2 last" },
		{ "local a, b = { fb1 }, { fb2 } a [ 2 ] = b b [ 2 ] = a b [ 3 ] = fb3 a [ 3 ] = fb4 VEXORenderMgr.setBufferTable ( a )", "fb1 fb2 fb3 fb4 last" },
		{ "VEXORenderMgr.setBufferTable ( setmetatable ({}, { __index = function () return fb1 end }))", "last" },
		// Class functions of a singleton take a colon as well as a dot.
		{ "VEXORenderMgr:setBufferTable { fb1 }", "fb1 last" },
		{ "VEXORenderMgr.setBufferTable { fb1 } VEXORenderMgr.setBufferTable ( nil )", "last" },
		// A value that is no table is refused, and the table set before stays.
		{ "VEXORenderMgr.setBufferTable { fb1 } VEXORenderMgr.setBufferTable ( 5 )", "fb1 last" },
	};

	for ( const auto& c : cases ) {
		SCOPED_TRACE ( c.mScript );
		this->ExpectLua ( "VEXORenderMgr.setBufferTable ( nil )" );
		this->ExpectLua ( c.mScript );
		EXPECT_EQ ( this->RenderFrame (), c.mRendered );
	}
	EXPECT_EQ ( this->mDevice->GetRenderCounter (), sizeof ( cases ) / sizeof ( cases [ 0 ]));
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "Param type mismatch at position 1: expected a 'table' but got a 'number'" ), std::string::npos ) << log;
}

//----------------------------------------------------------------//
TEST_F ( VEXORenderMgrTest, RenderTablesAreDisplayLists ) {

	const struct {
		const char*		mRenderTable;
		const char*		mRendered;
	} cases [] = {
		{ "nil", "fb1 last" },
		{ "{ r1, r2 }", "fb1 r1 r2 last" },
		{ "{ r1, nil, r2 }", "fb1 r1 last" },
		{ "{ r1, { r2, { r3 } }, r1 }", "fb1 r1 r2 r3 r1 last" },
		{ "{ r1, fb2, r2 }", "fb1 r1 r2 last" },
		{ "{ r1, false, r2 }", "fb1 r1 last" },
		{ "{ r1, 'r2', r2 }", "fb1 r1 last" },
		{ "( function () local t = { r1 } t [ 2 ] = { t, r2 } t [ 3 ] = r3 return t end )()", "fb1 r1 r2 r3 last" },
		{ "5", "fb1 last" },
	};

	for ( const auto& c : cases ) {
		SCOPED_TRACE ( c.mRenderTable );
		std::string script = std::string ( "fb1:setRenderTable ( " ) + c.mRenderTable + " ) VEXORenderMgr.setBufferTable { fb1 }";
		this->ExpectLua ( script.c_str ());
		EXPECT_EQ ( this->RenderFrame (), c.mRendered );
	}
	this->ExpectLua ( "fb1:setRenderTable { r1 } local t = fb1:getRenderTable () expectEq ( t [ 1 ], r1 )" );
	this->ExpectLua ( "fb1:setRenderTable () expectEq ( fb1:getRenderTable (), nil )" );
	this->ExpectLua ( "VEXORenderMgr.setBufferTable { fb2 } expectEq ( VEXORenderMgr.getBufferTable ()[ 1 ], fb2 )" );
	this->ExpectLua ( "VEXORenderMgr.setBufferTable () expectEq ( VEXORenderMgr.getBufferTable (), nil )" );
}

//----------------------------------------------------------------//
// Colour and depth as the flags say, with the scissor off and depth writes
// on for the clear whatever the last buffer's drawing left.
TEST_F ( VEXORenderMgrTest, FrameBuffersClearAsTheirFlagsSay ) {

	const struct {
		const char*		mScript;
		double			mClearBits;		// 0: no clear
		double			mColor [ 4 ];
	} cases [] = {
		{ "", TQGL_CLEAR_COLOR_BUFFER_BIT, { 0, 0, 0, 0 }},
		{ "fb:setClearColor ( 0, 0, 0 ) fb:setClearDepth ( true )", TQGL_CLEAR_COLOR_BUFFER_BIT | TQGL_CLEAR_DEPTH_BUFFER_BIT, { 0, 0, 0, 1 }},
		{ "fb:setClearColor ()", 0, {}},
		{ "fb:setClearColor () fb:setClearDepth ( true )", TQGL_CLEAR_DEPTH_BUFFER_BIT, {}},
		{ "fb:setClearColor ( 1, 0.5, 0.25, 0.5 ) fb:setClearDepth ()", TQGL_CLEAR_COLOR_BUFFER_BIT, { 1, 127 / 255.0, 63 / 255.0, 127 / 255.0 }},
	};

	for ( const auto& c : cases ) {
		SCOPED_TRACE ( c.mScript );
		std::string script = std::string ( "local fb = VEXOGfxDevice.getFrameBuffer () fb:setClearColor ( 0, 0, 0, 0 ) fb:setClearDepth ( false ) " ) + c.mScript;
		this->ExpectLua ( script.c_str ());
		this->mDevice->SetDepthMask ( false );
		this->mRecorder->mCalls.clear ();
		VXHSimRender ();

		if ( c.mClearBits == 0 ) {
			EXPECT_EQ ( this->mRecorder->Count ( "Clear" ), 0u );
			continue;
		}
		ASSERT_EQ ( this->mRecorder->Count ( "Clear" ), 1u );
		size_t clear = this->IndexOf ( "Clear", {});
		EXPECT_LT ( this->IndexOf ( "Disable", { GL_SCISSOR_TEST }), clear );
		EXPECT_LT ( this->IndexOf ( "DepthMask", { 1 }), clear );

		std::vector < double > bits = this->ArgsOf ( "Clear" );
		double expected = (( int )c.mClearBits & TQGL_CLEAR_COLOR_BUFFER_BIT ? GL_COLOR_BUFFER_BIT : 0 ) + (( int )c.mClearBits & TQGL_CLEAR_DEPTH_BUFFER_BIT ? GL_DEPTH_BUFFER_BIT : 0 );
		EXPECT_EQ ( bits, std::vector < double >({ expected }));
		if ( ( int )c.mClearBits & TQGL_CLEAR_COLOR_BUFFER_BIT ) {
			std::vector < double > color = this->ArgsOf ( "ClearColor" );
			ASSERT_EQ ( color.size (), 4u );
			for ( int i = 0; i < 4; ++i ) {
				EXPECT_NEAR ( color [ i ], c.mColor [ i ], 1e-6 ) << i;
			}
		}
	}
}

//----------------------------------------------------------------//
// A colour node's final colour, inherited colour included, at every clear;
// another clear colour or none lets the node go.
TEST_F ( VEXORenderMgrTest, ClearColorFollowsItsColorNode ) {

	this->ExpectLua (
		"parent = VEXOColor.new () parent:setColor ( 0.5, 1, 1, 1 )\n"
		"color = VEXOColor.new () color:setColor ( 1, 0.5, 0, 1 ) color:setParent ( parent )\n"
		"VEXOGfxDevice.getFrameBuffer ():setClearColor ( color )\n"
		"parent:forceUpdate () color:forceUpdate ()\n"
	);
	this->mRecorder->mCalls.clear ();
	VXHSimRender ();
	EXPECT_EQ ( this->ArgsOf ( "ClearColor" ), std::vector < double >({ 0.5, 0.5, 0, 1 }));

	this->ExpectLua ( "parent:setColor ( 1, 1, 1, 0.5 ) parent:forceUpdate () color:forceUpdate ()" );
	this->mRecorder->mCalls.clear ();
	VXHSimRender ();
	EXPECT_EQ ( this->ArgsOf ( "ClearColor" ), std::vector < double >({ 1, 0.5, 0, 0.5 }));

	this->ExpectLua ( "VEXOGfxDevice.getFrameBuffer ():setClearColor ( 0, 0, 1 )" );
	this->mRecorder->mCalls.clear ();
	VXHSimRender ();
	EXPECT_EQ ( this->ArgsOf ( "ClearColor" ), std::vector < double >({ 0, 0, 1, 1 }));
	EXPECT_EQ ( this->TakeLog (), "" );
}
