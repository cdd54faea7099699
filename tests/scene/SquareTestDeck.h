// SquareTestDeck: a deck for the scene's rendering tests whose one item is
// the unit square from (0, 0) to (1, 1) with UVs running the same way,
// drawn from model to clip space under the textured 2D shader. Props with
// no layer draw straight into clip space: a prop at (-1, -1) scaled by 2
// covers the whole frame.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQGL.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOVertexFormatMgr.h"

class SquareTestDeck : public VEXODeck {
public:

	SquareTestDeck () {
		this->SetType < SquareTestDeck, VEXODeck >( this );
		this->mDefaultShaderID = VEXOShaderMgr::DECK2D_SHADER;
	}

	TQBox ComputeMaxBounds () override {
		return this->GetItemBounds ( 1 );
	}

	void DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override {

		const TQMetaVec2D < float > corners [ 4 ] = {{ 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }};
		const TQMetaVec2D < float > uvs [ 4 ] = {{ 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }};

		device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
		device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		device.SetPrimType ( TQGL_TRIANGLES );
		device.WriteQuad ( corners, uvs, xOff, yOff, zOff, xScale, yScale );
	}

	TQBox GetItemBounds ( uint32_t item ) override {
		TQBox box;
		box.Init ( 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f );
		return box;
	}

	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < SquareTestDeck > >(); }
	const char* TypeName () const override { return "SquareTestDeck"; }
};
