// VEXOGfxQuad2D: the deck of one textured quad, drawn for every item; a
// unit square centred on the origin that shows the whole texture until a
// script sets its corners or UVs.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/deck/VEXOQuadBrush.h"

class VEXOGfxQuad2D : public VEXODeck {
	VEXO_LUA_CLASS
public:

	// The GL call layer's filter codes, for scripts that pick a filter.
	enum {
		FILTER_BILERP	= 122,
		FILTER_POINT	= 125,
	};

	//----------------------------------------------------------------//
					VEXOGfxQuad2D		();
					~VEXOGfxQuad2D		() override;

	TQBox			ComputeMaxBounds	() override;
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	const VEXOQuadBrush& GetBrush		() const { return this->mQuad; }
	TQBox			GetItemBounds		( uint32_t item ) override;
	// The one quad's corners or UV points, for the quad setters.
	TQQuad&			GetQuad				( uint32_t index, bool uvs ) { return this->mQuad.GetQuad ( uvs ); }
	uint32_t		GetQuadCount		( bool uvs ) const { return 1; }
	// The brush every quad deck starts from: corners (-0.5, 0.5) to
	// (-0.5, -0.5), texture point (0, 0) at the left-top corner.
	static void		InitDefaultBrush	( VEXOQuadBrush& brush );
	// The box of a brush's corners, z 0.
	static TQBox	GetBrushBounds		( const VEXOQuadBrush& brush );

private:
	VEXOQuadBrush	mQuad;
};
