// VEXOTextStyle: how a run of text looks (font, pixel size, extra scale and
// colour). A node, so that text laid out in a style is laid out again when
// the style's font or size changes; scale and colour are read at draw time.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXONode.h"

#include <cstdint>

class VEXOFont;

//================================================================//
// VEXOTextStyleState
//================================================================//
// A snapshot of a style, to tell when text in it must be laid out again.
struct VEXOTextStyleState {
	VEXOFont*		mFont = nullptr;	// not retained
	float			mSize = 0.0f;
	float			mScale = 1.0f;
	uint32_t		mColor = 0xFFFFFFFF;
};

//================================================================//
// VEXOTextStyle
//================================================================//
class VEXOTextStyle : public virtual VEXONode {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOTextStyle		();
					~VEXOTextStyle		() override;

	// Queues the code point's glyph in the font at the style's size.
	void			AffirmGlyph			( uint32_t code );
	uint32_t		GetColor			() const { return this->mColor; }
	VEXOFont*		GetFont				() const { return this->mFont; }
	float			GetScale			() const { return this->mScale; }
	float			GetSize				() const { return this->mSize; }
	// Takes the other style's font, size and colour; the scale stays.
	void			Init				( const VEXOTextStyle& other );
	// Out of date when the font or size differ; scale and colour never
	// change a layout.
	bool			IsOutOfDate			( const VEXOTextStyleState& state ) const;
	void			SetColor			( uint32_t color ) { this->mColor = color; }
	void			SetFont				( VEXOFont* font );
	void			SetScale			( float scale ) { this->mScale = scale; }
	void			SetSize				( float size );
	VEXOTextStyleState Snapshot			() const;

private:

	VEXOFont*		mFont;
	float			mSize;
	float			mScale;
	uint32_t		mColor;
};

//================================================================//
// VEXOTextStyleRef
//================================================================//
// A style a text holds, with the snapshot taken when it was last laid out.
struct VEXOTextStyleRef {
	VEXOTextStyle*		mStyle = nullptr;
	VEXOTextStyleState	mState;
};

//================================================================//
// VEXOTextStyleSpan
//================================================================//
// The bytes [mBase, mTop) of a text drawn in a style.
struct VEXOTextStyleSpan {
	uint32_t		mBase = 0;
	uint32_t		mTop = 0;
	VEXOTextStyle*	mStyle = nullptr;
};
