// VEXOVertexFormatMgr: the context's two preset vertex formats, the layouts
// the graphics device writes into its batch: position and colour (lines),
// and position, UV and colour (quads, glyphs, meshes).
#pragma once

#include "core/VEXOGlobals.h"
#include "gfx/device/VEXOVertexFormat.h"

class VEXOVertexFormatMgr : public virtual VEXOObject {
public:

	// Named by their attributes in order: position (x, y, z, w), UV, colour.
	enum Preset : uint32_t {
		XYZWC,
		XYZWUVC,
		TOTAL_PRESETS,
	};

	//----------------------------------------------------------------//
					VEXOVertexFormatMgr		();
					~VEXOVertexFormatMgr	() override;

	// Null for an unknown preset.
	const VEXOVertexFormat*	GetPreset		( uint32_t presetID ) const;

private:
	VEXOVertexFormat	mFormats [ TOTAL_PRESETS ];
};
