// VEXODraw: the immediate primitives and their Lua functions.
#include "gfx/deck/VEXODraw.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOScopedRetain.h"
#include "foundation/TQBox.h"
#include "foundation/TQFileSys.h"
#include "foundation/TQFloat.h"
#include "foundation/TQGL.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "gfx/deck/VEXOQuadBrush.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/device/VEXOTextureBase.h"
#include "gfx/device/VEXOVertexFormatMgr.h"
#include "gfx/image/VEXOImage.h"
#include "sim/VEXOAnimCurve.h"

#include <algorithm>
#include <initializer_list>

#include <lauxlib.h>
#include <lua.h>

namespace {

//----------------------------------------------------------------//
void WriteVertex ( VEXOGfxDevice& device, float x, float y, float z = 0.0f ) {
	device.WriteVtx ( x, y, z );
	device.WriteFinalColor4b ();
}

//----------------------------------------------------------------//
// One primitive through the points given as x, y pairs.
void DrawPrim2D ( uint32_t primType, std::initializer_list < float > xy ) {
	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	device->BeginPrim ( primType );
	for ( const float* point = xy.begin (); point != xy.end (); point += 2 ) {
		WriteVertex ( *device, point [ 0 ], point [ 1 ]);
	}
	device->EndPrim ();
}

//----------------------------------------------------------------//
// How many of the asked-for vertices one unsized primitive may take. The
// count is 64 bits wide, so one more than a script's 32-bit count stays exact.
uint32_t ClampVertexCount ( lua_State* L, uint64_t count ) {
	if ( count <= VEXODraw::MAX_PRIM_VERTICES ) return ( uint32_t )count;
	VEXOLog ( L, VEXODraw_TooManyVertices_DD, ( unsigned long long )count, ( int )VEXODraw::MAX_PRIM_VERTICES );
	return VEXODraw::MAX_PRIM_VERTICES;
}

//----------------------------------------------------------------//
// x and y of a 2D point or vector, without perspective division.
TQVec2D Transform2D ( const TQMetaMatrix4x4 < float >& mtx, const TQVec2D& vec, bool translate ) {
	TQVec2D result;
	result.mX = ( mtx.m [ 0 ] * vec.mX ) + ( mtx.m [ 4 ] * vec.mY ) + ( translate ? mtx.m [ 12 ] : 0.0f );
	result.mY = ( mtx.m [ 1 ] * vec.mX ) + ( mtx.m [ 5 ] * vec.mY ) + ( translate ? mtx.m [ 13 ] : 0.0f );
	return result;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXODraw, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXODraw.drawCircle ( [ x, y, radius [, steps ]] ), and fillCircle;
	// VEXODraw.drawEllipse ( [ x, y, xRad, yRad [, steps ]] ), and fillEllipse
	template < bool CIRCLE, bool FILL >
	static int _ellipse ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "" )

		float xRad = state.GetValue < float >( 3, 0.0f );
		float yRad = CIRCLE ? xRad : state.GetValue < float >( 4, 0.0f );
		uint32_t steps = ClampVertexCount ( L, state.GetValue < uint32_t >( CIRCLE ? 4 : 5, 64 ));
		DrawEllipse ( state.GetValue < float >( 1, 0.0f ), state.GetValue < float >( 2, 0.0f ), xRad, yRad, steps, FILL );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXODraw.drawRay ( [ x, y, dx, dy ] ), drawRect ( [ x0, y0, x1, y1 ] ),
	// fillRect ( [ x0, y0, x1, y1 ] ): four numbers, 0 where missing.
	template < void ( *DRAW )( float, float, float, float ) >
	static int _fourNumbers ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "" )

		DRAW ( state.GetValue < float >( 1, 0.0f ), state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXODraw.drawLine, drawPoints and fillFan
	// ( { x0, y0, x1, y1, ... } | x0, y0, x1, y1, ... )
	template < uint32_t PRIM_TYPE >
	static int _vertices ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "" )
		DrawLuaVertices ( state, PRIM_TYPE );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXODraw.drawAnimCurve ( curve [, resolution ] )
	static int _drawAnimCurve ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "" )

		VEXOAnimCurve* curve = state.GetLuaObject < VEXOAnimCurve >( 1, true );
		VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
		if ( !curve || !device ) return 0;

		// The strip holds resolution + 1 points.
		uint32_t resolution = state.GetValue < uint32_t >( 2, 1 );
		resolution = ClampVertexCount ( L, ( uint64_t )resolution + 1 ) - 1;

		device->BeginPrim ( TQGL_LINE_STRIP );
		curve->Draw ( resolution, [ device ]( float x, float y ) { WriteVertex ( *device, x, y ); });
		device->EndPrim ();
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXODraw.drawBoxOutline ( [ x0, y0, z0 [, x1, y1, z1 ]] )
	static int _drawBoxOutline ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "" )

		TQBox box;
		float x0 = state.GetValue < float >( 1, 0.0f );
		float y0 = state.GetValue < float >( 2, 0.0f );
		float z0 = state.GetValue < float >( 3, 0.0f );
		box.mMin.Init ( x0, y0, z0 );
		box.mMax.Init ( state.GetValue < float >( 4, x0 ), state.GetValue < float >( 5, y0 ), state.GetValue < float >( 6, z0 ));
		DrawBoxOutline ( box );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXODraw.drawText ( ... ): text is drawn by text boxes; kept so that old
	// scripts still run.
	static int _drawText ( lua_State* L ) {
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXODraw.drawTexture ( x0, y0, x1, y1, texture | path | image | dataBuffer | stream )
	static int _drawTexture ( lua_State* L ) {
		VEXO_LUA_SETUP_SINGLETON ( VEXODraw, "" )

		VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
		if ( !device ) return 0;

		// An image's texture stays with the image until it changes, a path's
		// with the draw while it is drawn; one made of a data buffer or a
		// stream lasts this call only. An image texture is a texture itself.
		VEXOImage* image = state.GetLuaObject < VEXOTextureBase >( 5, false ) ? nullptr : state.GetLuaObject < VEXOImage >( 5, false );
		VEXOTextureBase* texture =
			image ? VEXOTexture::AffirmDrawnTexture ( *image ) :
			state.IsType ( 5, LUA_TSTRING ) ? self->AffirmPathTexture ( state, 5 ) :
			dynamic_cast < VEXOTextureBase* >( VEXOTexture::AffirmTexture ( state, 5 ));
		VEXOScopedRetain < VEXOTextureBase > hold ( texture );
		if ( !texture ) return 0;

		device->Flush ();
		device->SetBlendMode ( TQGL_ONE, TQGL_ZERO );
		device->SetTexture ( texture );
		device->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
		TQColorVec penColor = device->GetPenColor ();
		device->SetPenColor ( 1.0f, 1.0f, 1.0f, 1.0f );

		VEXOQuadBrush::PrepareGfxDevice ( *device );
		VEXOQuadBrush brush;
		brush.SetVerts ( state.GetValue < float >( 1, 0.0f ), state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ));
		brush.SetUVs ( 0.0f, 0.0f, 1.0f, 1.0f );
		brush.Draw ( *device );

		device->Flush ();
		device->SetBlendMode ();
		device->SetPenColor ( penColor );
		Bind ();
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "drawAnimCurve", _drawAnimCurve ),
		Handler ( "drawBoxOutline", _drawBoxOutline ),
		Handler ( "drawCircle", _ellipse < true, false > ),
		Handler ( "drawEllipse", _ellipse < false, false > ),
		Handler ( "drawLine", _vertices < TQGL_LINE_STRIP > ),
		Handler ( "drawPoints", _vertices < TQGL_POINTS > ),
		Handler ( "drawRay", _fourNumbers < &DrawRay > ),
		Handler ( "drawRect", _fourNumbers < &DrawRectOutline > ),
		Handler ( "drawText", _drawText ),
		Handler ( "drawTexture", _drawTexture ),
		Handler ( "fillCircle", _ellipse < true, true > ),
		Handler ( "fillEllipse", _ellipse < false, true > ),
		Handler ( "fillFan", _vertices < TQGL_TRIANGLE_FAN > ),
		Handler ( "fillRect", _fourNumbers < &DrawRectFill > ),
	};
};

//================================================================//
// VEXODraw
//================================================================//

//----------------------------------------------------------------//
VEXODraw::VEXODraw () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXODraw::~VEXODraw () {

	for ( PathTexture& kept : this->mPathTextures ) {
		kept.mTexture->Release ();
	}
}

//----------------------------------------------------------------//
VEXOTexture* VEXODraw::AffirmPathTexture ( VEXOLuaState& state, int idx ) {

	STLString path = TQFileSys::GetAbsoluteFilePath ( state.GetValue < const char* >( idx, "" ));
	uint32_t transform = state.GetValue < uint32_t >( idx + 1, VEXOTexture::DEFAULT_TRANSFORM );

	auto found = this->mPathTextures.begin ();
	for ( ; found != this->mPathTextures.end (); ++found ) {
		if (( found->mTransform == transform ) && ( found->mPath == path )) break;
	}
	if ( found != this->mPathTextures.end ()) {
		std::rotate ( this->mPathTextures.begin (), found, found + 1 );
		return this->mPathTextures.front ().mTexture;
	}

	VEXOTexture* texture = dynamic_cast < VEXOTexture* >( VEXOTexture::AffirmTexture ( state, idx ));
	if ( !texture ) return nullptr;
	texture->Retain ();
	if ( this->mPathTextures.size () == MAX_PATH_TEXTURES ) {
		this->mPathTextures.back ().mTexture->Release ();
		this->mPathTextures.pop_back ();
	}
	this->mPathTextures.insert ( this->mPathTextures.begin (), PathTexture { path, transform, texture });
	return texture;
}

//----------------------------------------------------------------//
void VEXODraw::Bind () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	device->SetTexture ();
	device->SetShaderPreset ( VEXOShaderMgr::LINE_SHADER );
	device->SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
}

//----------------------------------------------------------------//
// Each edge is a primitive of its own, so the twelve batch as lines.
void VEXODraw::DrawBoxOutline ( const TQBox& box ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	const TQVec3D& lo = box.mMin;
	const TQVec3D& hi = box.mMax;
	const float edges [ 12 ][ 6 ] = {
		// bottom face (z min)
		{ lo.mX, lo.mY, lo.mZ, hi.mX, lo.mY, lo.mZ },
		{ hi.mX, lo.mY, lo.mZ, hi.mX, hi.mY, lo.mZ },
		{ hi.mX, hi.mY, lo.mZ, lo.mX, hi.mY, lo.mZ },
		{ lo.mX, hi.mY, lo.mZ, lo.mX, lo.mY, lo.mZ },
		// top face (z max)
		{ lo.mX, lo.mY, hi.mZ, hi.mX, lo.mY, hi.mZ },
		{ hi.mX, lo.mY, hi.mZ, hi.mX, hi.mY, hi.mZ },
		{ hi.mX, hi.mY, hi.mZ, lo.mX, hi.mY, hi.mZ },
		{ lo.mX, hi.mY, hi.mZ, lo.mX, lo.mY, hi.mZ },
		// the four uprights
		{ lo.mX, lo.mY, lo.mZ, lo.mX, lo.mY, hi.mZ },
		{ hi.mX, lo.mY, lo.mZ, hi.mX, lo.mY, hi.mZ },
		{ hi.mX, hi.mY, lo.mZ, hi.mX, hi.mY, hi.mZ },
		{ lo.mX, hi.mY, lo.mZ, lo.mX, hi.mY, hi.mZ },
	};

	device->SetPrimType ( TQGL_LINES );
	for ( const auto& edge : edges ) {
		device->BeginPrim ();
		WriteVertex ( *device, edge [ 0 ], edge [ 1 ], edge [ 2 ]);
		WriteVertex ( *device, edge [ 3 ], edge [ 4 ], edge [ 5 ]);
		device->EndPrim ();
	}
}

//----------------------------------------------------------------//
// Starts at pi, so the first vertex is straight below the centre; a fill has
// no centre vertex, its first perimeter vertex is the fan's hub.
void VEXODraw::DrawEllipse ( float x, float y, float xRad, float yRad, uint32_t steps, bool fill ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device || !steps ) return;

	float step = 6.2831855f / ( float )steps;
	float angle = 3.1415927f;

	device->BeginPrim ( fill ? TQGL_TRIANGLE_FAN : TQGL_LINE_LOOP );
	for ( uint32_t i = 0; i < steps; ++i, angle += step ) {
		WriteVertex ( *device, x + ( xRad * TQFloat::Sin ( angle )), y + ( yRad * TQFloat::Cos ( angle )));
	}
	device->EndPrim ();
}

//----------------------------------------------------------------//
void VEXODraw::DrawLine ( float x0, float y0, float x1, float y1 ) {

	DrawPrim2D ( TQGL_LINES, { x0, y0, x1, y1 });
}

//----------------------------------------------------------------//
void VEXODraw::DrawLuaVertices ( VEXOLuaState& state, uint32_t primType ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	lua_State* L = state;
	int top = state.GetTop ();
	device->BeginPrim ( primType );

	if (( top > 0 ) && state.IsType ( top, LUA_TTABLE )) {

		// Values in traversal order, two to a vertex.
		uint32_t count = 0;
		bool haveX = false;
		bool logged = false;
		float x = 0.0f;
		lua_pushnil ( L );
		while ( lua_next ( L, 1 ) != 0 ) {
			float value = state.GetValue < float >( -1, 0.0f );
			lua_pop ( L, 1 );
			if ( !haveX ) {
				x = value;
				haveX = true;
				continue;
			}
			haveX = false;
			if ( count < MAX_PRIM_VERTICES ) {
				WriteVertex ( *device, x, value );
			}
			else if ( !logged ) {
				VEXOLog ( L, VEXODraw_TooManyVertices_DD, ( unsigned long long )( lua_objlen ( L, 1 ) / 2 ), ( int )MAX_PRIM_VERTICES );
				logged = true;
			}
			++count;
		}
	}
	else {
		uint32_t count = ClampVertexCount ( L, ( uint32_t )( top / 2 ));
		for ( uint32_t i = 0; i < count; ++i ) {
			int idx = ( int )( i * 2 ) + 1;
			WriteVertex ( *device, state.GetValue < float >( idx, 0.0f ), state.GetValue < float >( idx + 1, 0.0f ));
		}
	}
	device->EndPrim ();
}

//----------------------------------------------------------------//
// Clipped to the view: the line is intersected with the clip square and its
// two border points are taken back into the drawing space.
void VEXODraw::DrawRay ( float x, float y, float dx, float dy ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	TQMetaMatrix4x4 < float > mtx = device->GetViewProjMtx ();
	TQMetaMatrix4x4 < float > invMtx;
	if ( !invMtx.Inverse ( mtx )) return;

	TQVec2D point;
	point.Init ( x, y );
	TQVec2D direction;
	direction.Init ( dx, dy );
	point = Transform2D ( mtx, point, true );
	direction = Transform2D ( mtx, direction, false );

	TQRect viewRect;
	viewRect.Init ( -1.0f, -1.0f, 1.0f, 1.0f );
	TQVec2D a;
	TQVec2D b;
	if ( !viewRect.GetIntersection ( point, direction, a, b )) return;

	a = Transform2D ( invMtx, a, true );
	b = Transform2D ( invMtx, b, true );
	DrawLine ( a.mX, a.mY, b.mX, b.mY );
}

//----------------------------------------------------------------//
void VEXODraw::DrawRectFill ( float x0, float y0, float x1, float y1 ) {

	DrawPrim2D ( TQGL_TRIANGLE_STRIP, { x0, y0, x1, y0, x0, y1, x1, y1 });
}

//----------------------------------------------------------------//
void VEXODraw::DrawRectOutline ( float x0, float y0, float x1, float y1 ) {

	DrawPrim2D ( TQGL_LINE_LOOP, { x0, y0, x1, y0, x1, y1, x0, y1 });
}
