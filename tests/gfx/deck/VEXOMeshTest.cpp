// Meshes over the GL call recorder: the draw call of each primitive type,
// plain and indexed, refused indices and types, bounds, the deck state a
// mesh draws with, and a draw the GL thread makes later.
#include "gfx/VEXODeckFixtures.h"

#include "foundation/TQGLThread.h"
#include "gfx/deck/VEXODeckGfxState.h"
#include "gfx/deck/VEXOMesh.h"
#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOVertexFormat.h"

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

class VEXOMeshTest : public VEXODeckFixture {
protected:

	void SetUp () override {
		VEXODeckFixture::SetUp ();
		this->mRecorder->mFunctions.GenBuffers = &GenBuffers;
		this->mRecorder->Install ();
		// Three vertices of 20 bytes, and six indices.
		this->ExpectLua (
			"F = VEXOVertexFormat f = F.new ()\n"
			"f:declareCoord ( 1, F.GL_FLOAT, 2 ) f:declareUV ( 2, F.GL_FLOAT, 2 ) f:declareColor ( 3, F.GL_UNSIGNED_BYTE )\n"
			"vbo = VEXOVertexBuffer.new () vbo:setFormat ( f ) vbo:reserveVerts ( 3 )\n"
			"vbo:writeFloat ( 0, 0, 0, 0 ) vbo:writeColor32 () vbo:writeFloat ( 10, 5, 0, 0 ) vbo:writeColor32 () vbo:writeFloat ( 0, 5, 0, 0 ) vbo:writeColor32 ()\n"
			"vbo:bless ()\n"
			"ibo = VEXOIndexBuffer.new () ibo:reserve ( 6 ) for i = 1, 6 do ibo:setIndex ( i, ( i % 3 ) + 1 ) end\n"
			"mesh = VEXOMesh.new () mesh:setVertexBuffer ( vbo )\n"
		);
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, "mesh" );
		this->mMesh = state.GetLuaObject < VEXOMesh >( -1, false );
		lua_pop ( this->L, 1 );
		ASSERT_NE ( this->mMesh, nullptr );
	}

	// The draw calls one item of the mesh makes.
	std::string DrawCalls ( uint32_t index = 1 ) {
		this->LoadDeckShader ( *this->mMesh );
		this->mRecorder->mCalls.clear ();
		uint32_t draws = this->mDevice->GetDrawCount ();
		this->mMesh->Draw ( *this->mDevice, index, nullptr );
		std::string calls;
		for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
			if ( call.mName.compare ( 0, 4, "Draw" ) != 0 ) continue;
			calls += call.mName;
			for ( double arg : call.mArgs ) calls += " " + std::to_string (( long long )arg );
			calls += ";";
		}
		EXPECT_EQ ( this->mDevice->GetDrawCount () - draws, calls.empty () ? 0u : 1u ) << "each mesh draw counts";
		return calls;
	}

	static void GL_APIENTRY GenBuffers ( GLsizei count, GLuint* buffers ) {
		for ( GLsizei i = 0; i < count; ++i ) buffers [ i ] = 5;
	}

	VEXOMesh*	mMesh = nullptr;
};

//----------------------------------------------------------------//
TEST_F ( VEXOMeshTest, EachPrimitiveTypeDrawsPlainAndIndexed ) {

	struct Case { const char* mConstant; GLenum mGL; } cases [] = {
		{ "GL_POINTS", GL_POINTS }, { "GL_LINES", GL_LINES }, { "GL_LINE_LOOP", GL_LINE_LOOP },
		{ "GL_LINE_STRIP", GL_LINE_STRIP }, { "GL_TRIANGLES", GL_TRIANGLES },
		{ "GL_TRIANGLE_FAN", GL_TRIANGLE_FAN }, { "GL_TRIANGLE_STRIP", GL_TRIANGLE_STRIP },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mConstant );
		std::string code = std::string ( "mesh:setIndexBuffer () mesh:setPrimType ( VEXOMesh." ) + test.mConstant + " )";
		this->ExpectLua ( code.c_str ());
		EXPECT_EQ ( this->DrawCalls (), "DrawArrays " + std::to_string ( test.mGL ) + " 0 3;" );

		this->ExpectLua ( "mesh:setIndexBuffer ( ibo )" );
		EXPECT_EQ ( this->DrawCalls (), "DrawElements " + std::to_string ( test.mGL ) + " 6 " + std::to_string ( GL_UNSIGNED_SHORT ) + " 0;" );
	}
	// The indices are bound while drawn and unbound afterwards; the vertices
	// are the buffer's own bytes in the device's format.
	EXPECT_EQ ( this->ArgsOf ( "BindBuffer", this->mRecorder->Count ( "BindBuffer" ) - 1 ), std::vector < double >({ GL_ELEMENT_ARRAY_BUFFER, 0 }));
	EXPECT_EQ ( this->mDevice->GetVertexFormat ()->GetVertexSize (), 20u );
	EXPECT_FALSE ( this->mDevice->IsCpuVertexTransform ());
}

//----------------------------------------------------------------//
// Each of these leaves GL's draw calls untouched; only the index past the
// vertices is reported, with the vertex number and the range as scripts count them.
TEST_F ( VEXOMeshTest, RefusedDrawsIssueNoCall ) {

	struct Case { const char* mCode; const char* mLogged; } cases [] = {
		{ "mesh:setPrimType ( 0 )", "" },
		{ "mesh:setPrimType ( 12345 )", "" },
		{ "ibo:setIndex ( 5, 4 )", "Index 4 is out of acceptable range [1, 3]" },
		{ "ibo:setIndex ( 2, 70000 )", "Index 65536 is out of acceptable range [1, 3]" },
		{ "vbo:reset ()", "" },
		{ "mesh:setVertexBuffer ()", "" },
		{ "mesh:setShader ( VEXOShader.new ())", "" },		// a shader that cannot be bound
	};
	bool fresh = true;
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mCode );
		if ( !fresh ) {
			this->TearDown ();
			this->SetUp ();
		}
		fresh = false;
		this->ExpectLua ( "mesh:setPrimType ( VEXOMesh.GL_TRIANGLES ) mesh:setIndexBuffer ( ibo )" );
		ASSERT_NE ( this->DrawCalls (), "" );
		this->TakeLog ();

		this->ExpectLua ( test.mCode );
		EXPECT_EQ ( this->DrawCalls (), "" );
		std::string log = this->TakeLog ();
		if ( *test.mLogged ) {
			EXPECT_NE ( log.find ( test.mLogged ), std::string::npos ) << log;
		}
		else {
			EXPECT_EQ ( log, "" );
		}
	}
}

//----------------------------------------------------------------//
// Indices set after the first draw reach GL before the next one.
TEST_F ( VEXOMeshTest, IndicesSetAfterADrawAreUploaded ) {

	this->ExpectLua ( "mesh:setPrimType ( VEXOMesh.GL_TRIANGLES ) mesh:setIndexBuffer ( ibo )" );
	this->DrawCalls ();
	EXPECT_EQ ( this->mRecorder->Count ( "BufferData" ), 1u );
	this->DrawCalls ();
	EXPECT_EQ ( this->mRecorder->Count ( "BufferData" ), 0u );

	this->ExpectLua ( "ibo:setIndex ( 1, 3 )" );
	this->DrawCalls ();
	EXPECT_EQ ( this->mRecorder->Count ( "BufferData" ), 1u );
}

//----------------------------------------------------------------//
// Offsets, scales and flips are the prop's: every item draws the same.
TEST_F ( VEXOMeshTest, EveryItemDrawsTheWholeMeshInPlace ) {

	this->ExpectLua ( "mesh:setPrimType ( VEXOMesh.GL_TRIANGLE_FAN )" );
	std::string first = this->DrawCalls ( 1 );
	EXPECT_EQ ( this->DrawCalls ( 2 ), first );
	EXPECT_EQ ( this->DrawCalls ( 1 | VEXODeck::TILE_X_FLIP ), first );
	this->mRecorder->mCalls.clear ();
	this->mMesh->Draw ( *this->mDevice, 1, nullptr, 5.0f, 5.0f, 5.0f, -3.0f, 2.0f, 1.0f );
	EXPECT_EQ ( this->ArgsOf ( "DrawArrays" ), std::vector < double >({ GL_TRIANGLE_FAN, 0, 3 }));
}

//----------------------------------------------------------------//
TEST_F ( VEXOMeshTest, BoundsAreTheBlessedBox ) {

	const float PAD = 0.0000001f;
	TQBox bounds = this->mMesh->GetBounds ( 7, nullptr );
	EXPECT_FLOAT_EQ ( bounds.mMin.mX, -PAD );
	EXPECT_FLOAT_EQ ( bounds.mMax.mX, 10.0f );
	EXPECT_FLOAT_EQ ( bounds.mMax.mY, 5.0f );
	EXPECT_FLOAT_EQ ( this->mMesh->GetMaxBounds ().mMin.mX, -10.0f );

	// The cached maximum waits for setVertexBuffer; item bounds do not.
	this->ExpectLua ( "vbo:reset () vbo:writeFloat ( 20, 1, 0, 0 ) vbo:writeColor32 () vbo:bless ()" );
	EXPECT_FLOAT_EQ ( this->mMesh->GetBounds ( 1, nullptr ).mMax.mX, 20.0f );
	EXPECT_FLOAT_EQ ( this->mMesh->GetMaxBounds ().mMax.mX, 10.0f );
	this->ExpectLua ( "mesh:setVertexBuffer ( vbo )" );
	EXPECT_FLOAT_EQ ( this->mMesh->GetMaxBounds ().mMax.mX, 20.0f );

	this->ExpectLua ( "mesh:setVertexBuffer ()" );
	bounds = this->mMesh->GetBounds ( 1, nullptr );
	EXPECT_EQ ( bounds.mMin.mX, 0.0f );
	EXPECT_EQ ( bounds.mMax.mX, 0.0f );
	EXPECT_EQ ( bounds.mMax.mY, 0.0f );
}

//----------------------------------------------------------------//
TEST_F ( VEXOMeshTest, DrawsWithTheMeshShaderAndItsPenWidth ) {

	EXPECT_EQ ( this->mMesh->GetContentMask (), 1u );
	VEXODeckGfxState gfxState;
	this->mMesh->GetGfxState ( gfxState );
	EXPECT_EQ ( gfxState.mShader, static_cast < VEXOGfxState* >( GetGlobal < VEXOShaderMgr >()->GetShader ( VEXOShaderMgr::MESH_SHADER )));

	this->ExpectLua ( "mesh:setPrimType ( VEXOMesh.GL_LINES ) mesh:setPenWidth ( 3 ) mesh:setPointSize ( 4 )" );
	this->DrawCalls ();
	EXPECT_EQ ( this->ArgsOf ( "LineWidth" ), std::vector < double >({ 3 }));

	this->ExpectLua ( "expectEq ( VEXOMesh.GL_POINTS, 109 ) expectEq ( VEXOMesh.GL_TRIANGLE_STRIP, 111 ) expectEq ( VEXOMesh.GL_LINE_LOOP, 106 )" );
}

//----------------------------------------------------------------//
// A mesh leaves its own format bound; once that format is collected, the
// next batch the device starts must not flush through it.
TEST_F ( VEXOMeshTest, CollectedFormatLeavesTheDevice ) {

	this->ExpectLua ( "mesh:setPrimType ( VEXOMesh.GL_TRIANGLES )" );
	EXPECT_EQ ( this->DrawCalls (), "DrawArrays " + std::to_string ( GL_TRIANGLES ) + " 0 3;" );
	this->mMesh = nullptr;
	this->ExpectLua ( "mesh = nil vbo = nil f = nil collectgarbage () collectgarbage ()" );
	EXPECT_EQ ( this->mDevice->GetVertexFormat (), nullptr );

	this->mRecorder->mCalls.clear ();
	this->WriteTriangle ();
	this->mDevice->Flush ();
	EXPECT_EQ ( this->ArgsOf ( "DrawArrays" ), std::vector < double >({ GL_TRIANGLES, 0, 3 }));
}

//----------------------------------------------------------------//
// The GL thread makes the mesh's draw after the script has gone on: the
// vertex buffer's bytes change only once the draw has read them.
TEST_F ( VEXOMeshTest, VertexBytesChangeOnlyOnceTheGLThreadHasDrawnThem ) {

	static const void* coords = nullptr;
	static std::vector < float > drawnX;
	drawnX.clear ();
	this->mRecorder->mFunctions.VertexAttribPointer = []( GLuint index, GLint, GLenum, GLboolean, GLsizei, const void* pointer ) {
		if ( index == 0 ) coords = pointer;
	};
	this->mRecorder->mFunctions.DrawArrays = []( GLenum, GLint, GLsizei ) {
		float x;
		memcpy ( &x, static_cast < const uint8_t* >( coords ) + 20, sizeof ( x ));
		drawnX.push_back ( x );
	};
	this->mRecorder->Install ();
	this->LoadDeckShader ( *this->mMesh );
	this->ExpectLua ( "mesh:setPrimType ( VEXOMesh.GL_TRIANGLES )" );

	{
		TQGLThread thread;
		std::promise < void > gate;
		std::shared_future < void > open = gate.get_future ().share ();
		thread.Post ([ open ]() { open.wait (); });
		this->mMesh->Draw ( *this->mDevice, 1, nullptr );
		std::thread release ([ &gate ]() {
			std::this_thread::sleep_for ( std::chrono::milliseconds ( 20 ));
			gate.set_value ();
		});
		this->ExpectLua ( "vbo:reset () vbo:writeFloat ( 0, 0, 0, 0 ) vbo:writeColor32 () vbo:writeFloat ( 99, 5, 0, 0 )" );
		release.join ();
		this->mMesh->Draw ( *this->mDevice, 1, nullptr );
	}
	EXPECT_EQ ( drawnX, std::vector < float >({ 10.0f, 99.0f }));
}
