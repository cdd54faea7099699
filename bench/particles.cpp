// A particle system's step and draw on a headless OpenGL ES context: 10,000
// live particles in one state with two forces (a linear pull and an
// attractor) and a 12-instruction render script that emits one sprite each,
// drawn through a quad deck into a 256 x 256 frame buffer. The step is
// timed alone; the draw once as the engine submits it and once until the
// driver has drawn it. Counters: sprites and draw calls of a draw.
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaState.h"
#include "core/VXHCore.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "scene/VEXOParticleSystem.h"
#include "gfx/VXHGfx.h"
#include "scene/VXHScene.h"
#include "sim/VEXOActionMgr.h"
#include "support/TQGLTestContext.h"

#include <benchmark/benchmark.h>

#include <lauxlib.h>

#include <cstdint>
#include <cstdio>

namespace {

const uint32_t FRAME_SIZE = 256;
const float STEP = 1.0f / 60.0f;

// The script's twelve instructions give every sprite register a value and
// keep the sprites on the frame however far the forces carry the particles.
const char* SETUP =
	"local S = VEXOParticleScript\n"
	"local c = S.packConst\n"
	"local R1, R2, R3, R4 = S.packReg ( 1 ), S.packReg ( 2 ), S.packReg ( 3 ), S.packReg ( 4 )\n"
	"local X, Y, DX, DY = S.PARTICLE_X, S.PARTICLE_Y, S.PARTICLE_DX, S.PARTICLE_DY\n"
	"local script = S.new ()\n"
	"script:sprite ()\n"
	"script:time ( R1 )\n"
	"script:wrap ( S.SPRITE_X_LOC, X, c ( -128 ), c ( 128 ))\n"
	"script:wrap ( S.SPRITE_Y_LOC, Y, c ( -128 ), c ( 128 ))\n"
	"script:vecAngle ( S.SPRITE_ROT, DY, DX )\n"
	"script:ease ( S.SPRITE_OPACITY, c ( 1 ), c ( 0.5 ), 3 )\n"
	"script:cycle ( S.SPRITE_RED, X, c ( 0 ), c ( 1 ))\n"
	"script:mul ( S.SPRITE_GREEN, R1, c ( 1000 ))\n"
	"script:sin ( S.SPRITE_BLUE, Y )\n"
	"script:add ( R2, R2, c ( 1 ))\n"
	"script:norm ( R3, R4, DX, DY )\n"
	"script:set ( S.SPRITE_X_SCL, c ( 2 ))\n"

	"local gravity = VEXOParticleForce.new () gravity:initLinear ( 0, -10 ) gravity:forceUpdate ()\n"
	"local attractor = VEXOParticleForce.new () attractor:initAttractor ( 500, 50 ) attractor:forceUpdate ()\n"
	"local state = VEXOParticleState.new ()\n"
	"state:setTerm ( 1e6 )\n"
	"state:pushForce ( gravity ) state:pushForce ( attractor )\n"
	"state:setRenderScript ( script )\n"

	"local deck = VEXOGfxQuadDeck2D.new () deck:reserve ( 1 ) deck:setRect ( 1, -1, -1, 1, 1 )\n"
	"local image = VEXOImage.new () image:init ( 1, 1 ) image:setRGBA ( 0, 0, 1, 1, 1, 1 )\n"
	"local texture = VEXOTexture.new () texture:load ( image )\n"
	"system = VEXOParticleSystem.new ()\n"
	"system:setDeck ( deck ) system:setTexture ( texture )\n"
	"system:reserveParticles ( 10000, 4 ) system:reserveSprites ( 10000 ) system:reserveStates ( 1 )\n"
	"system:setState ( 1, state )\n"
	"system:start ()\n"
	"for i = 0, 9999 do\n"
	"	system:pushParticle (( i % 100 ) * 2.5 - 125, math.floor ( i / 100 ) * 2.5 - 125, ( i % 7 ) - 3, ( i % 5 ) - 2 )\n"
	"end\n";

//----------------------------------------------------------------//
// One context and one system for the run, stepped once so that its sprites
// are there to draw; null without a headless context.
VEXOParticleSystem* Setup () {

	static TQGLTestContext* gl = new TQGLTestContext ();
	static VEXOParticleSystem* system = []() -> VEXOParticleSystem* {
		if ( !gl->IsCurrent ()) return nullptr;
		VXHContextCreate ();
		GetGlobal < VEXOLogMgr >()->SetLogLevel ( VEXOLogMgr::LOG_ERROR );
		VXHSceneContextInit ();
		VXHGfxSetViewSize ( FRAME_SIZE, FRAME_SIZE );

		uint32_t texture = tqglCreateTexture ();
		tqglBindTexture ( texture );
		tqglTexImage2D ( 0, TQGL_RGBA, FRAME_SIZE, FRAME_SIZE, TQGL_RGBA, TQGL_PIXEL_TYPE_UNSIGNED_BYTE, nullptr );
		uint32_t frameBuffer = tqglCreateFramebuffer ();
		tqglBindFramebuffer ( TQGL_FRAMEBUFFER, frameBuffer );
		tqglFramebufferTexture2D ( TQGL_FRAMEBUFFER, TQGL_COLOR_ATTACHMENT0, texture, 0 );
		VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
		device->GetDefaultFrameBuffer ()->SetGLFrameBufferID ( frameBuffer );
		VXHGfxDetectContext ();

		lua_State* L = VXHContextGetLuaState ();
		if ( luaL_dostring ( L, SETUP ) != 0 ) {
			fprintf ( stderr, "%s\n", lua_tostring ( L, -1 ));
			return nullptr;
		}
		lua_getglobal ( L, "system" );
		VEXOParticleSystem* made = VEXOLuaState ( L ).GetLuaObject < VEXOParticleSystem >( -1, false );
		lua_pop ( L, 1 );

		// The first visit of an action runs with a step of 0.
		GetGlobal < VEXOActionMgr >()->Update ( 0.0f );
		GetGlobal < VEXOActionMgr >()->Update ( STEP );
		return made;
	}();
	return system;
}

//----------------------------------------------------------------//
void Step ( benchmark::State& benchState ) {

	VEXOParticleSystem* system = Setup ();
	if ( !system ) {
		benchState.SkipWithError ( "no headless OpenGL ES context" );
		return;
	}
	VEXOActionMgr* actionMgr = GetGlobal < VEXOActionMgr >();
	for ( auto _ : benchState ) {
		actionMgr->Update ( STEP );
	}
	benchState.counters [ "sprites" ] = system->GetSpriteCount ();
}

//----------------------------------------------------------------//
// Arg 0: until the engine has submitted the frame; 1: until a pixel of it
// can be read back, which waits for the driver's drawing.
void Draw ( benchmark::State& benchState ) {

	VEXOParticleSystem* system = Setup ();
	if ( !system ) {
		benchState.SkipWithError ( "no headless OpenGL ES context" );
		return;
	}
	bool finish = benchState.range ( 0 ) != 0;
	VEXOGfxDevice& device = *GetGlobal < VEXOGfxDevice >();

	TQMatrix4x4 proj;
	proj.Ident ();
	proj.m [ 0 ] = proj.m [ 5 ] = 2.0f / ( float )FRAME_SIZE;
	TQMetaRect < float > viewport;
	viewport.Init ( 0.0f, 0.0f, ( float )FRAME_SIZE, ( float )FRAME_SIZE );

	uint32_t drawCalls = 0;
	uint32_t pixel = 0;
	for ( auto _ : benchState ) {
		device.ResetDrawCount ();
		device.ResetState ();
		device.SetViewport ( viewport );
		device.SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM );
		device.SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
		device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
		VEXODrawContext context ( device );
		system->Draw ( context, 0 );
		device.Flush ();
		drawCalls = device.GetDrawCount ();
		if ( finish ) {
			tqglReadPixels ( 0, 0, 1, 1, &pixel );
			benchmark::DoNotOptimize ( pixel );
		}
	}
	benchState.SetLabel ( finish ? "drawn" : "submitted" );
	benchState.counters [ "sprites" ] = system->GetSpriteCount ();
	benchState.counters [ "drawCalls" ] = drawCalls;
}

} // namespace

BENCHMARK ( Step )->Unit ( benchmark::kMillisecond );
BENCHMARK ( Draw )->Arg ( 0 )->Arg ( 1 )->Unit ( benchmark::kMillisecond );
