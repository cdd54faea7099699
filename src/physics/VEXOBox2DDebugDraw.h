// VEXOBox2DDebugDraw: draws what the library shows of a world (shapes,
// joints, bounding boxes, centres of mass) into the graphics device's
// batch, scaled from metres to units, in the library's colours.
#pragma once

#include <box2d/b2_draw.h>

class VEXOGfxDevice;

class VEXOBox2DDebugDraw : public b2Draw {
public:

	// Circles are drawn with this many points.
	static const int CIRCLE_POINTS = 16;

	//----------------------------------------------------------------//
	void			DrawCircle			( const b2Vec2& center, float radius, const b2Color& color ) override;
	// A small square.
	void			DrawPoint			( const b2Vec2& p, float size, const b2Color& color ) override;
	void			DrawPolygon			( const b2Vec2* vertices, int32 vertexCount, const b2Color& color ) override;
	void			DrawSegment			( const b2Vec2& p1, const b2Vec2& p2, const b2Color& color ) override;
	void			DrawSolidCircle		( const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color ) override;
	void			DrawSolidPolygon	( const b2Vec2* vertices, int32 vertexCount, const b2Color& color ) override;
	void			DrawTransform		( const b2Transform& xf ) override;
	// Units per metre: every vertex is multiplied by it.
	void			SetScale			( float scale ) { this->mScale = scale; }

private:
	void			WriteCircle			( VEXOGfxDevice& device, uint32_t primType, const b2Vec2& center, float radius );
	void			WritePolygon		( VEXOGfxDevice& device, uint32_t primType, const b2Vec2* vertices, int32 vertexCount );
	void			WriteSegment		( VEXOGfxDevice& device, const b2Vec2& p1, const b2Vec2& p2 );
	void			WriteVertex			( VEXOGfxDevice& device, const b2Vec2& point );

	float			mScale = 0.0f;
};
