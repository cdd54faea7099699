// VEXODebugLines: the seven debug-line styles (visibility, colour, width)
// that the debug drawing of props, partitions and text boxes consults.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaBinding.h"

#include <cstdint>

class VEXODebugLines : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	enum {
		PARTITION_CELLS,
		PARTITION_PADDED_CELLS,
		PROP_MODEL_BOUNDS,
		PROP_WORLD_BOUNDS,
		TEXT_BOX,
		TEXT_BOX_BASELINES,
		TEXT_BOX_LAYOUT,
		TOTAL_STYLES,
	};

	struct Style {
		bool		mVisible = false;
		uint32_t	mColor = 0xFFFFFFFF;	// RGBA, red in the lowest byte
		float		mWidth = 1.0f;
	};

	//----------------------------------------------------------------//
					VEXODebugLines		();
					~VEXODebugLines		() override;

	// Loads a visible style's pen into the device; false, and nothing
	// changed, for a hidden style or an id past the styles.
	bool			Bind				( uint32_t styleID );
	const Style*	GetStyle			( uint32_t styleID ) const { return styleID < TOTAL_STYLES ? &this->mStyles [ styleID ] : nullptr; }
	bool			IsAnyVisible		() const;
	bool			IsVisible			( uint32_t styleID ) const { return styleID < TOTAL_STYLES && this->mStyles [ styleID ].mVisible; }
	void			SetStyle			( uint32_t styleID, float width, float r, float g, float b, float a );
	void			ShowStyle			( uint32_t styleID, bool show );

private:
	Style			mStyles [ TOTAL_STYLES ];
};
