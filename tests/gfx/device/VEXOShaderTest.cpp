// Shaders over the GL recorder: uniform uploads, samplers, attribute ops,
// compile and link failures, the preset manager and the device's current
// shader.
#include "gfx/VEXOGfxFixture.h"

#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "sim/VEXOAttrOp.h"

#include <cstring>

class VEXOShaderTest : public VEXOGfxFixture {
protected:

	// A shader made and loaded from Lua, held by the global "shader".
	VEXOShader* MakeShader ( const char* setup ) {
		// The setup runs before the load, so the uniforms are declared before any program exists.
		// Each call overwrites the global, so a pointer from an earlier call should not be relied
		// on afterwards.
		std::string code = std::string ( "shader = VEXOShader.new ()\n" ) + setup + "\nshader:load ( 'void main () {}', 'void main () {}' )";
		this->ExpectLua ( code.c_str ());
		lua_getglobal ( this->L, "shader" );
		VEXOShader* shader = VEXOLuaState ( this->L ).GetLuaObject < VEXOShader >( -1, false );
		// The pointer outlives the pop because the global still holds the object.
		lua_pop ( this->L, 1 );
		return shader;
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOShaderTest, UniformsUploadAtTheFirstBindAndThenOnlyOnChange ) {

	// Lua counts uniforms from 1, so with two reserved the third declaration is out of range and
	// is dropped.
	VEXOShader* shader = this->MakeShader (
		"shader:reserveUniforms ( 2 )\n"
		"shader:declareUniformFloat ( 1, 'alpha', 0.5 )\n"
		"shader:declareUniformSampler ( 2, 'sampler', 2 )\n"
		"shader:declareUniform ( 3, 'ignored', VEXOShader.UNIFORM_FLOAT )\n"
	);
	ASSERT_TRUE ( shader );
	ASSERT_TRUE ( shader->Bind ());
	// The first argument is the location, which here equals the length of the name: 5 for "alpha",
	// 7 for "sampler". Texture unit 2 in Lua reaches GL as unit 1.
	EXPECT_EQ ( this->ArgsOf ( "Uniform1f" ), std::vector < double >({ 5, 0.5 }));
	EXPECT_EQ ( this->ArgsOf ( "Uniform1i" ), std::vector < double >({ 7, 1 }));
	// Both the vertex and the fragment shader object are deleted once the program is linked.
	EXPECT_EQ ( this->mRecorder->Count ( "DeleteShader" ), 2u );

	this->mRecorder->mCalls.clear ();
	shader->Bind ();
	EXPECT_EQ ( this->mRecorder->Names (), "UseProgram" );

	// Slot 0 here is Lua's slot 1. Declaring it again makes it due for upload even with the same
	// 0.5, while the cleared sampler sends nothing more.
	shader->DeclareUniformFloat ( 0, "alpha", 0.5f );
	shader->ClearUniform ( 1 );
	this->mRecorder->mCalls.clear ();
	shader->Bind ();
	EXPECT_EQ ( this->mRecorder->Names (), "UseProgram Uniform1f" );
}

//----------------------------------------------------------------//
// A uniform set through its attribute is uploaded when its shader is made
// current again, not at once.
TEST_F ( VEXOShaderTest, AttributeOpsSetUniformsByTheirType ) {

	VEXOShader* shader = this->MakeShader (
		"shader:reserveUniforms ( 3 )\n"
		"shader:declareUniformFloat ( 1, 'alpha', 0.5 )\n"
		"shader:declareUniformInt ( 2, 'count', 4 )\n"
		"shader:declareUniform ( 3, 'tint', VEXOShader.UNIFORM_COLOR )\n"
	);
	// Made current first, so the uploads of the declared values are over before the ops change
	// them.
	ASSERT_TRUE ( this->mDevice->SetShader ( shader ));

	VEXOAttrOp op;
	op.SetValue < TQColorVec >( TQColorVec ( 1.0f, 0.0f, 0.0f, 1.0f ));
	EXPECT_TRUE ( shader->ApplyAttrOp ( 1, op, VEXOAttrOp::SET ));		// colour on a float
	EXPECT_TRUE ( shader->ApplyAttrOp ( 3, op, VEXOAttrOp::SET ));
	op.SetValue < int >( 3 );
	EXPECT_TRUE ( shader->ApplyAttrOp ( 2, op, VEXOAttrOp::ADD ));
	// With three uniforms attribute 4 does not exist; on one that does, GET is refused, as the
	// next line shows.
	EXPECT_FALSE ( shader->ApplyAttrOp ( 4, op, VEXOAttrOp::SET ));
	EXPECT_FALSE ( shader->ApplyAttrOp ( 1, op, VEXOAttrOp::GET ));
	// Zeroed so that the flag tested below can only come from CHECK.
	op.mFlags = 0;
	EXPECT_TRUE ( shader->ApplyAttrOp ( 1, op, VEXOAttrOp::CHECK ));
	EXPECT_EQ ( op.mFlags, VEXOAttrOp::ATTR_WRITE );

	this->mRecorder->mCalls.clear ();
	this->mDevice->ResetState ();
	EXPECT_EQ ( this->mRecorder->Count ( "Uniform1f" ), 0u );
	this->mDevice->SetShader ( shader );
	// The red colour set on the float uniform replaced its 0.5 with 0.0.
	EXPECT_EQ ( this->ArgsOf ( "Uniform1f" ), std::vector < double >({ 5, 0.0 }));
	// ADD works on the declared value: 4 + 3 gives 7.
	EXPECT_EQ ( this->ArgsOf ( "Uniform1i" ), std::vector < double >({ 5, 7 }));
	EXPECT_EQ ( this->mRecorder->Count ( "Uniform4fv" ), 1u );
}

//----------------------------------------------------------------//
// The failure is logged once with the compiler's text; the shader is then
// failed for good and the device draws with no program rather than another.
TEST_F ( VEXOShaderTest, CompileAndLinkFailuresAreLoggedOnceAndStay ) {

	// Each case breaks one stage and leaves the other working, so both failure paths are reached.
	const struct { bool mCompiles, mLinks; } cases [] = {{ false, true }, { true, false }};
	for ( const auto& test : cases ) {
		TQGLFakeCompiler::sCompiles = test.mCompiles;
		TQGLFakeCompiler::sLinks = test.mLinks;
		// Empties the log, so that the search below counts only this case's messages.
		this->TakeLog ();

		VEXOShader* shader = this->MakeShader ( "" );
		ASSERT_TRUE ( shader );
		EXPECT_FALSE ( this->mDevice->SetShader ( shader ));
		EXPECT_EQ ( this->mDevice->GetShader (), nullptr );
		EXPECT_EQ ( shader->GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_ERROR );

		// The flags are static and outlast the pass. With the compiler working again, the reload
		// and Bind below can fail only because the shader stays in its error state.
		TQGLFakeCompiler::sCompiles = true;
		TQGLFakeCompiler::sLinks = true;
		this->ExpectLua ( "shader:load ( 'void main () {}', 'void main () {}' )" );
		EXPECT_FALSE ( shader->Bind ());

		std::string log = this->TakeLog ();
		// Found once, then searched for again one character further on: a second match would mean
		// the failure was logged twice.
		size_t first = log.find ( "0:1: bad token" );
		EXPECT_NE ( first, std::string::npos ) << log;
		EXPECT_EQ ( log.find ( "0:1: bad token", first + 1 ), std::string::npos ) << log;
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOShaderTest, CurrentShaderFollowsPenAndTransforms ) {

	VEXOShaderMgr* shaderMgr = GetGlobal < VEXOShaderMgr >();
	VEXOShader* mesh = shaderMgr->GetShader ( VEXOShaderMgr::MESH_SHADER );
	ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::MESH_SHADER ));
	EXPECT_EQ ( this->mDevice->GetShader (), mesh );
	EXPECT_EQ ( this->mRecorder->Count ( "BindAttribLocation" ), 3u );

	this->mRecorder->mCalls.clear ();
	// The same colour twice gives one upload, as the device compares it with the pen it has.
	this->mDevice->SetPenColor ( 1.0f, 0.0f, 0.0f, 1.0f );
	this->mDevice->SetPenColor ( 1.0f, 0.0f, 0.0f, 1.0f );
	EXPECT_EQ ( this->mRecorder->Names (), "Uniform4fv" );

	TQMetaMatrix4x4 < float > world;
	world.Ident ();
	// One element off the identity is enough to make this a new world transform.
	world.m [ 12 ] = 5.0f;
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
	ASSERT_EQ ( this->mRecorder->Count ( "UniformMatrix4fv" ), 1u );
	// The third argument is the transpose flag, which OpenGL ES 2 requires to be GL_FALSE.
	EXPECT_EQ ( this->ArgsOf ( "UniformMatrix4fv" )[ 2 ], GL_FALSE );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
	EXPECT_EQ ( this->mRecorder->Count ( "UniformMatrix4fv" ), 1u );

	// A shader bound after the pen was set takes the pen colour at the next
	// prop's colour, the same colour included.
	VEXOShader* tinted = this->MakeShader (
		"shader:reserveUniforms ( 1 )\n"
		"shader:declareUniform ( 1, 'pen', VEXOShader.UNIFORM_PEN_COLOR )\n"
	);
	ASSERT_TRUE ( this->mDevice->SetShader ( tinted ));
	this->mRecorder->mCalls.clear ();
	this->mDevice->SetPenColor ( 1.0f, 0.0f, 0.0f, 1.0f );
	EXPECT_EQ ( this->mRecorder->Count ( "Uniform4fv" ), 1u );

	// What reaches GL follows the uniforms as they are declared again,
	// cleared or reserved away, also on the current shader.
	struct Case {
		const char*	mLua;
		// Uploads expected after one new pen colour and one new world transform: mColors counts
		// Uniform4fv, mMatrices counts UniformMatrix4fv.
		uint32_t	mColors;
		uint32_t	mMatrices;
	};
	// The cases build on each other, so their order matters. World replaces the pen in slot 1;
	// reserving 2 drops it and puts the pen in slot 2; world-view joins in slot 1, so both upload;
	// clearing slot 1 leaves the pen alone; reserving 0 leaves nothing.
	const Case cases [] = {
		{ "shader:declareUniform ( 1, 'world', VEXOShader.UNIFORM_WORLD )", 0, 1 },
		{ "shader:reserveUniforms ( 2 ) shader:declareUniform ( 2, 'pen', VEXOShader.UNIFORM_PEN_COLOR )", 1, 0 },
		{ "shader:declareUniform ( 1, 'worldView', VEXOShader.UNIFORM_WORLD_VIEW )", 1, 1 },
		{ "shader:clearUniform ( 1 )", 1, 0 },
		{ "shader:reserveUniforms ( 0 )", 0, 0 },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mLua );
		this->ExpectLua ( test.mLua );
		this->mRecorder->mCalls.clear ();
		// Values that stay the same are not uploaded, so each pass needs new ones. Element 12 goes
		// from 5 to 6 in the first pass, giving green 0.6, and reaches 10 and 1.0 in the fifth.
		world.m [ 12 ] += 1.0f;
		this->mDevice->SetPenColor ( 0.0f, world.m [ 12 ] * 0.1f, 0.0f, 1.0f );
		world.m [ 13 ] += 1.0f;
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
		EXPECT_EQ ( this->mRecorder->Count ( "Uniform4fv" ), test.mColors );
		EXPECT_EQ ( this->mRecorder->Count ( "UniformMatrix4fv" ), test.mMatrices );
	}
}

//----------------------------------------------------------------//
// Counts that are negative, NaN or past the reserve limit change nothing.
TEST_F ( VEXOShaderTest, RefusedUniformReservesAreLoggedAndKeepTheUniforms ) {

	VEXOShader* shader = this->MakeShader ( "shader:reserveUniforms ( 2 ) shader:declareUniformFloat ( 1, 'alpha', 0.5 )" );
	ASSERT_TRUE ( shader );
	// These are pieces of Lua source, so Lua itself works out the values; 0/0 gives the NaN.
	for ( const char* count : { "2^24", "-1", "0/0" }) {
		this->ExpectLua (( std::string ( "shader:reserveUniforms ( " ) + count + " )" ).c_str ());
		EXPECT_NE ( this->TakeLog ().find ( "elements; nothing was changed" ), std::string::npos ) << count;
	}
	// The refused calls left both slots and the declared value: alpha still uploads 0.5.
	ASSERT_TRUE ( shader->Bind ());
	EXPECT_EQ ( this->ArgsOf ( "Uniform1f" ), std::vector < double >({ 5, 0.5 }));
}

//----------------------------------------------------------------//
TEST_F ( VEXOShaderTest, ManagerBuildsEachPresetOnce ) {

	// Presets count from 0, unlike uniform slots, and 5 is already past the end. Comparing
	// MESH_SHADER with 4 shows that two calls hand out the same object.
	this->ExpectLua (
		"expectEq ( VEXOShaderMgr.getShader ( 5 ), nil )\n"
		"expectEq ( VEXOShaderMgr.getShader (), nil )\n"
		"expectEq ( VEXOShaderMgr.getShader ( VEXOShaderMgr.MESH_SHADER ), VEXOShaderMgr.getShader ( 4 ))\n"
		"expectEq ( VEXOShaderMgr.getShader ( 0 ):getClassName (), 'VEXOShader' )\n"
		"expectEq ( VEXOShaderMgr.getShader ( 0 ):getAge (), 0 )\n"
	);
}
