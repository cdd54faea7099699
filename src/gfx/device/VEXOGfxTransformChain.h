// VEXOGfxTransformChain: the device's vertex transforms (world, view and
// projection, with the cached composites from each space to the output
// space), its UV transform, and the matrices of the view. The composite the
// CPU applies to what the device writes, and the UV transform, stay at hand
// for the device's vertex writes; the bound shader hears of every vertex
// transform set.
#pragma once

#include "foundation/TQFrustum.h"
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "foundation/TQMetaRect.h"

#include <cstdint>

class VEXOShader;

//================================================================//
// VEXOGfxTransformChain
//================================================================//
class VEXOGfxTransformChain {
public:

	// Vertex spaces; a transform id is the space it leaves.
	enum {
		VTX_STAGE_MODEL,
		VTX_STAGE_WORLD,
		VTX_STAGE_VIEW,
		VTX_STAGE_PROJ,
	};

	enum {
		VTX_WORLD_TRANSFORM,
		VTX_VIEW_TRANSFORM,
		VTX_PROJ_TRANSFORM,
		TOTAL_VTX_TRANSFORMS,
	};

	enum {
		UV_STAGE_MODEL,
		UV_STAGE_TEXTURE,
	};

	//----------------------------------------------------------------//
	const TQMetaMatrix4x4 < float >& GetBillboardMtx () const { return this->mBillboardMtx; }
	TQMetaMatrix4x4 < float > GetNormToWndMtx () const;
	const TQFrustum& GetViewVolume			() const { return this->mViewVolume; }
	const TQMetaRect < float >& GetViewRect	() const { return this->mViewRect; }
	TQMetaMatrix4x4 < float > GetViewProjMtx () const;
	const TQMetaMatrix4x4 < float >& GetVertexTransform ( uint32_t id ) const { return this->mVertexTransforms [ id ]; }
	TQMetaMatrix4x4 < float > GetWorldToWndMtx () const;
	bool			IsCpuVertexTransform	() const { return this->mCpuVertexTransform; }
	bool			IsCpuUVTransform		() const { return this->mCpuUVTransform; }
	void			SetBillboardMtx			( const TQMetaMatrix4x4 < float >& mtx ) { this->mBillboardMtx = mtx; }
	// Most props draw without a UV transform, one after another: that case
	// is decided inline.
	void			SetUVTransform			() {
		if ( !this->mUVTransformIsIdentity ) this->SetUVTransform ( this->mIdentityMtx );
	}
	void			SetUVTransform			( const TQMetaAffine3D < float >& transform );
	void			SetUVTransform			( const TQMetaMatrix4x4 < float >& transform );
	void			SetUVTransformSpaces	( uint32_t input, uint32_t output );
	void			SetVertexTransform		( uint32_t id );
	void			SetVertexTransform		( uint32_t id, const TQMetaAffine3D < float >& transform );
	void			SetVertexTransform		( uint32_t id, const TQMetaMatrix4x4 < float >& transform );
	void			SetVertexTransformSpaces ( uint32_t input, uint32_t output );
	void			UpdateViewVolume		();

protected:
	// The device's bound shader, which it keeps.
	explicit		VEXOGfxTransformChain	( VEXOShader* const& boundShader );

	// The identity everywhere, from model to model space.
	void			ResetTransforms			();

	// Read by the device for every vertex it writes.
	bool				mCpuVertexTransform = false;
	// The composite the CPU applies: an entry of the cache, or the identity.
	// Pointed at rather than copied, as it changes with every prop drawn.
	const TQMetaMatrix4x4 < float >* mCpuVertexTransformMtx = &mIdentityMtx;
	bool				mCpuUVTransform = false;
	TQMetaMatrix4x4 < float > mUVTransform;
	// Set by the device with the viewport.
	TQMetaRect < float > mViewRect;

private:
	// Composite i of the cache: transform i times the composite above it,
	// marked current. Inline, as the world's runs for every prop drawn.
	const TQMetaMatrix4x4 < float >* BuildCompositeMtx ( uint32_t i, const TQMetaMatrix4x4 < float >& above ) {
		this->mVertexTransformCache [ i ].Multiply ( this->mVertexTransforms [ i ], above );
		this->mVertexTransformCacheValid |= 1u << i;
		return &this->mVertexTransformCache [ i ];
	}
	void			UpdateCpuVertexMtx		();
	void			UpdateShaderTransforms	();
	void			UpdateUVMtx				();
	// The composite the CPU applies to what is written.
	void			UseCpuVertexMtx			( const TQMetaMatrix4x4 < float >* composite ) {
		this->mCpuVertexTransformMtx = composite;
		this->mCpuVertexTransform = !composite->IsIdent ();
	}

	TQMetaMatrix4x4 < float > mIdentityMtx;
	// Bit i: composite i of the cache is current.
	uint32_t			mVertexTransformCacheValid = 0;
	TQMetaMatrix4x4 < float > mVertexTransformCache [ TOTAL_VTX_TRANSFORMS ];

	uint32_t			mUVMtxInput = UV_STAGE_MODEL;
	uint32_t			mUVMtxOutput = UV_STAGE_MODEL;
	// mUVTransform holds the identity's very bits.
	bool				mUVTransformIsIdentity = true;
	uint32_t			mVertexMtxInput = VTX_STAGE_MODEL;
	uint32_t			mVertexMtxOutput = VTX_STAGE_MODEL;
	TQMetaMatrix4x4 < float > mVertexTransforms [ TOTAL_VTX_TRANSFORMS ];
	TQMetaMatrix4x4 < float > mBillboardMtx;
	TQFrustum			mViewVolume;

	VEXOShader* const&	mBoundShader;
};
