// VEXOBox2DDebugDraw: the library's debug shapes as lines, loops and fans.
#include "physics/VEXOBox2DDebugDraw.h"

#include "core/VEXOGlobals.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <cmath>

namespace {

// The length of a transform's axes, in metres.
const float AXIS_LENGTH = 0.4f;
// Half the side of a point's square, in metres.
const float POINT_HALF_SIZE = 0.05f;

//----------------------------------------------------------------//
void SetPen ( VEXOGfxDevice& device, const b2Color& color ) {
	device.SetPenColor ( color.r, color.g, color.b, 1.0f );
}

//----------------------------------------------------------------//
// A fill at half the colour, half transparent, under its outline.
void SetFillPen ( VEXOGfxDevice& device, const b2Color& color ) {
	// The blend mode is set before the fill is written, for WriteSolid's first pass. A colour
	// channel of 0.8 goes to the pen as 0.4, so the fill is darker than the outline drawn from the
	// same colour.
	device.SetBlendMode ( TQGL_SRC_ALPHA, TQGL_ONE_MINUS_SRC_ALPHA );
	device.SetPenColor ( color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f );
}

//----------------------------------------------------------------//
// A solid shape: write ( primType ) fills it as a fan with the fill pen,
// then outlines it as a loop with the pen.
template < typename WRITE >
void WriteSolid ( VEXOGfxDevice& device, const b2Color& color, WRITE write ) {
	// Fill first, outline second, so the full-colour edge lands on top of the fill. The write
	// callback runs twice and must therefore emit the whole primitive each time. The fan spreads
	// from the first vertex, which covers the shape only because the library's solid shapes are
	// convex.
	SetFillPen ( device, color );
	write ( TQGL_TRIANGLE_FAN );
	device.SetBlendMode ();
	// The fill left its halved colour in the pen, so the pen is set again here. It stays set after
	// the return, and DrawSolidCircle relies on that for its axis line.
	SetPen ( device, color );
	write ( TQGL_LINE_LOOP );
}

} // namespace

//================================================================//
// VEXOBox2DDebugDraw
//================================================================//

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::DrawCircle ( const b2Vec2& center, float radius, const b2Color& color ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	SetPen ( *device, color );
	this->WriteCircle ( *device, TQGL_LINE_LOOP, center, radius );
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::DrawPoint ( const b2Vec2& p, float, const b2Color& color ) {

	// The corners run round the square in order, as a loop joins neighbours and any other order
	// would cross its edges. A point at ( 1, 2 ) gives corners from ( 0.95, 1.95 ) to ( 1.05, 2.05
	// ). The size passed in is ignored, so the square's side is fixed in metres and grows with the
	// scale.
	b2Vec2 corners [] = {
		b2Vec2 ( p.x - POINT_HALF_SIZE, p.y - POINT_HALF_SIZE ),
		b2Vec2 ( p.x + POINT_HALF_SIZE, p.y - POINT_HALF_SIZE ),
		b2Vec2 ( p.x + POINT_HALF_SIZE, p.y + POINT_HALF_SIZE ),
		b2Vec2 ( p.x - POINT_HALF_SIZE, p.y + POINT_HALF_SIZE ),
	};
	this->DrawPolygon ( corners, 4, color );
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::DrawPolygon ( const b2Vec2* vertices, int32 vertexCount, const b2Color& color ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	SetPen ( *device, color );
	this->WritePolygon ( *device, TQGL_LINE_LOOP, vertices, vertexCount );
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::DrawSegment ( const b2Vec2& p1, const b2Vec2& p2, const b2Color& color ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	SetPen ( *device, color );
	this->WriteSegment ( *device, p1, p2 );
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::DrawSolidCircle ( const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	WriteSolid ( *device, color, [ & ]( uint32_t primType ) { this->WriteCircle ( *device, primType, center, radius ); });
	// Drawn with the pen WriteSolid set last, so it must come after it. With an axis of length 1
	// the line ends on the circle's rim and shows how the body is turned.
	this->WriteSegment ( *device, center, center + radius * axis );
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::DrawSolidPolygon ( const b2Vec2* vertices, int32 vertexCount, const b2Color& color ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	WriteSolid ( *device, color, [ & ]( uint32_t primType ) { this->WritePolygon ( *device, primType, vertices, vertexCount ); });
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::DrawTransform ( const b2Transform& xf ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	device->SetPenColor ( 1.0f, 0.0f, 0.0f, 1.0f );
	// The x axis in red, then the y axis in green. Without rotation, a transform at ( 1, 2 ) gives
	// lines to ( 1.4, 2 ) and ( 1, 2.4 ).
	this->WriteSegment ( *device, xf.p, xf.p + AXIS_LENGTH * xf.q.GetXAxis ());
	device->SetPenColor ( 0.0f, 1.0f, 0.0f, 1.0f );
	this->WriteSegment ( *device, xf.p, xf.p + AXIS_LENGTH * xf.q.GetYAxis ());
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::WriteCircle ( VEXOGfxDevice& device, uint32_t primType, const b2Vec2& center, float radius ) {

	// One turn split into 16 steps of 22.5 degrees. The last point lies at 337.5 degrees and does
	// not repeat the first: a loop closes itself, and a fan needs no centre point because the
	// polygon is convex.
	const float step = ( float )( 2.0 * M_PI / CIRCLE_POINTS );
	device.BeginPrim ( primType );
	for ( int i = 0; i < CIRCLE_POINTS; ++i ) {
		float theta = step * ( float )i;
		this->WriteVertex ( device, center + radius * b2Vec2 ( cosf ( theta ), sinf ( theta )));
	}
	device.EndPrim ();
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::WritePolygon ( VEXOGfxDevice& device, uint32_t primType, const b2Vec2* vertices, int32 vertexCount ) {

	device.BeginPrim ( primType );
	for ( int32 i = 0; i < vertexCount; ++i ) {
		this->WriteVertex ( device, vertices [ i ]);
	}
	device.EndPrim ();
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::WriteSegment ( VEXOGfxDevice& device, const b2Vec2& p1, const b2Vec2& p2 ) {

	device.BeginPrim ( TQGL_LINES );
	this->WriteVertex ( device, p1 );
	this->WriteVertex ( device, p2 );
	device.EndPrim ();
}

//----------------------------------------------------------------//
void VEXOBox2DDebugDraw::WriteVertex ( VEXOGfxDevice& device, const b2Vec2& point ) {

	// The only place where metres become units, so callers must pass metres and never scale
	// beforehand. At a scale of 32, ( 1.5, 2 ) is written as ( 48, 64 ). The scale starts at 0,
	// which puts every vertex at the origin until SetScale is called.
	device.WriteVtx ( point.x * this->mScale, point.y * this->mScale, 0.0f );
	device.WriteFinalColor4b ();
}
