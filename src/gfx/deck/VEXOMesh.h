// VEXOMesh: the deck of arbitrary geometry. It draws a script-filled vertex
// buffer, directly or through an index buffer, as points, lines or
// triangles with its own GL call, and leaves the vertex transform to GL.
// Every item number draws the whole mesh, at the prop's own transform.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXODeck.h"

class VEXOIndexBuffer;
class VEXOVertexBuffer;

class VEXOMesh : public VEXODeck {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOMesh			();
					~VEXOMesh			() override;

	TQBox			ComputeMaxBounds	() override;
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	TQBox			GetItemBounds		( uint32_t item ) override;
	void			SetIndexBuffer		( VEXOIndexBuffer* indexBuffer );
	void			SetVertexBuffer		( VEXOVertexBuffer* vertexBuffer );

private:
	// Only the seven primitive types draw: any other code would reach GL
	// as points.
	static bool		IsPrimType			( uint32_t primType );

	VEXOIndexBuffer*	mIndexBuffer = nullptr;
	VEXOVertexBuffer*	mVertexBuffer = nullptr;
	uint32_t			mPrimType = 0;
	float				mPenWidth = 1.0f;
	float				mPointSize = 1.0f;
};
