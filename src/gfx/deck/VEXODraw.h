// VEXODraw: immediate drawing of lines, outlines, filled shapes, animation
// curves and textured rectangles straight into the graphics device's batch,
// with the current pen and vertex transforms. Scripts call it from render
// callbacks; the engine's own debug drawing uses the same operations.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaRect.h"

#include <cstdint>

class TQBox;
class VEXOGfxDevice;

class VEXODraw : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	// Strips, loops, fans and point lists are drawn by themselves, so each
	// must fit the device's batch at 20 bytes a vertex.
	static constexpr uint32_t MAX_PRIM_VERTICES = 1638;

	//----------------------------------------------------------------//
					VEXODraw			();
					~VEXODraw			() override;

	// No texture, the line shader and the position-colour vertex preset.
	static void		Bind				();
	static void		DrawBoxOutline		( const TQBox& box );
	static void		DrawEllipse			( float x, float y, float xRad, float yRad, uint32_t steps, bool fill );
	// One GL_LINES segment: segments drawn one after another share a batch.
	static void		DrawLine			( float x0, float y0, float x1, float y1 );
	static void		DrawRay				( float x, float y, float dx, float dy );
	static void		DrawRectFill		( float x0, float y0, float x1, float y1 );
	static void		DrawRectOutline		( float x0, float y0, float x1, float y1 );
	static void		DrawRectOutline		( const TQMetaRect < float >& rect ) { DrawRectOutline ( rect.mXMin, rect.mYMin, rect.mXMax, rect.mYMax ); }

private:
	// Begins a primitive of that type and writes the vertices the arguments
	// give, as a table at 1 or as number pairs from 1.
	static void		DrawLuaVertices		( VEXOLuaState& state, uint32_t primType );
};
