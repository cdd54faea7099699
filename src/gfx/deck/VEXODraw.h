// VEXODraw: immediate drawing of lines, outlines, filled shapes, animation
// curves and textured rectangles straight into the graphics device's batch,
// with the current pen and vertex transforms. Scripts call it from render
// callbacks; the engine's own debug drawing uses the same operations.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/STLString.h"
#include "foundation/TQMetaRect.h"

#include <cstdint>
#include <vector>

class TQBox;
class VEXOGfxDevice;
class VEXOTexture;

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
	// The texture drawTexture shows of the file the path at idx names, read
	// with the transform at idx + 1: kept from an earlier call, or read now
	// and kept in place of the one drawn longest ago. Null for a file no
	// texture loads from.
	VEXOTexture*	AffirmPathTexture	( VEXOLuaState& state, int idx );

	// A path's texture for the transform it was read with.
	struct PathTexture {
		STLString		mPath;
		uint32_t		mTransform;
		VEXOTexture*	mTexture;
	};

	// So few paths are drawn this way that a walk finds one soonest; the
	// last drawn comes first.
	static constexpr uint32_t MAX_PATH_TEXTURES = 8;
	std::vector < PathTexture >	mPathTextures;
};
