// PropTestDeck: a deck for the scene tests whose item n is the unit square
// scaled by n in y, drawn in the pen colour with the line shader. It records
// what reaches DrawIndex, so tests see the index bits a prop hands over.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQGL.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOVertexFormatMgr.h"

#include <vector>

class PropTestDeck : public VEXODeck {
public:

	struct DrawCall {
		uint32_t	mItem;
		float		mXOff;
		float		mYOff;
		float		mXScale;
		float		mYScale;
	};

	PropTestDeck () {
		this->SetType < PropTestDeck, VEXODeck >( this );
		this->mContentMask = 1;
		this->mDefaultShaderID = VEXOShaderMgr::LINE_SHADER;
	}

	TQBox ComputeMaxBounds () override {
		TQBox box;
		box.Init ( 0.0f, 4.0f, 1.0f, 0.0f, 0.0f, 0.0f );
		return box;
	}

	void DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override {

		this->mDraws.push_back ({ item, xOff, yOff, xScale, yScale });

		float x0 = xOff;
		float x1 = xOff + xScale;
		float y0 = yOff;
		float y1 = yOff + ( yScale * ( float )item );
		const float corners [ 6 ][ 2 ] = {{ x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y0 }, { x1, y1 }, { x0, y1 }};

		device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
		device.SetPrimType ( TQGL_TRIANGLES );
		for ( uint32_t triangle = 0; triangle < 2; ++triangle ) {
			device.BeginPrim ();
			for ( uint32_t i = 0; i < 3; ++i ) {
				device.WriteVtx ( corners [( triangle * 3 ) + i ][ 0 ], corners [( triangle * 3 ) + i ][ 1 ], zOff );
				device.WriteFinalColor4b ();
			}
			device.EndPrim ();
		}
	}

	TQBox GetItemBounds ( uint32_t item ) override {
		TQBox box;
		box.Init ( 0.0f, ( float )item, 1.0f, 0.0f, 0.0f, 0.0f );
		return box;
	}

	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < PropTestDeck > >(); }
	const char* TypeName () const override { return "PropTestDeck"; }

	std::vector < DrawCall > mDraws;
};
