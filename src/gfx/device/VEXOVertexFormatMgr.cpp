// VEXOVertexFormatMgr: building the presets. Their locations match the
// attribute bindings of the built-in shaders.
#include "gfx/device/VEXOVertexFormatMgr.h"

#include "foundation/TQGL.h"

//----------------------------------------------------------------//
const VEXOVertexFormat* VEXOVertexFormatMgr::GetPreset ( uint32_t presetID ) const {

	// The pointer leads into this manager's own array, so it is good only while the manager lives.
	return presetID < TOTAL_PRESETS ? &this->mFormats [ presetID ] : nullptr;
}

//----------------------------------------------------------------//
VEXOVertexFormatMgr::VEXOVertexFormatMgr () {

	this->SetType < VEXOVertexFormatMgr, VEXOObject >( this );

	VEXOVertexFormat& lines = this->mFormats [ XYZWC ];
	// Offsets follow from the order of the declarations: position takes bytes 0 to 15 and colour
	// 16 to 19, a vertex of 20 bytes.
	lines.DeclareAttribute ( 0, TQGL_TYPE_FLOAT, 4, VEXOVertexFormat::USE_POSITION, false );
	lines.DeclareAttribute ( 1, TQGL_TYPE_UNSIGNED_BYTE, 4, VEXOVertexFormat::USE_COLOR, true );

	VEXOVertexFormat& quads = this->mFormats [ XYZWUVC ];
	// Here UV sits between the two: position at 0, UV at 16, colour at 24, 28 bytes in all, with
	// colour at location 2 instead of 1.
	quads.DeclareAttribute ( 0, TQGL_TYPE_FLOAT, 4, VEXOVertexFormat::USE_POSITION, false );
	quads.DeclareAttribute ( 1, TQGL_TYPE_FLOAT, 2, VEXOVertexFormat::USE_TEX_COORD, false );
	quads.DeclareAttribute ( 2, TQGL_TYPE_UNSIGNED_BYTE, 4, VEXOVertexFormat::USE_COLOR, true );
}

//----------------------------------------------------------------//
VEXOVertexFormatMgr::~VEXOVertexFormatMgr () {
}
