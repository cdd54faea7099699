// VEXOGfxTransformChain: the device's vertex and UV transforms, the cached
// composites of the vertex chain and the view's matrices.
#include "gfx/device/VEXOGfxTransformChain.h"

#include "gfx/device/VEXOShader.h"

#include <cmath>
#include <cstring>

namespace {

//----------------------------------------------------------------//
bool IsSameMtx ( const TQMetaMatrix4x4 < float >& a, const TQMetaMatrix4x4 < float >& b ) {
	return memcmp ( a.m, b.m, sizeof ( a.m )) == 0;
}

//----------------------------------------------------------------//
// The bits of the stages from first up to end, none when end is not past first.
uint32_t StageBits ( uint32_t first, uint32_t end ) {
	return ( first < end ) ? ((( 1u << end ) - 1u ) & ~(( 1u << first ) - 1u )) : 0u;
}

} // namespace

//----------------------------------------------------------------//
TQMetaMatrix4x4 < float > VEXOGfxTransformChain::GetNormToWndMtx () const {

	const TQMetaRect < float >& rect = this->mViewRect;
	float halfWidth = fabsf ( rect.mXMax - rect.mXMin ) * 0.5f;
	float halfHeight = fabsf ( rect.mYMax - rect.mYMin ) * 0.5f;

	TQMetaMatrix4x4 < float > mtx;
	mtx.Ident ();
	mtx.m [ 0 ] = halfWidth;
	mtx.m [ 5 ] = -halfHeight;
	mtx.m [ 12 ] = rect.mXMin + halfWidth;
	mtx.m [ 13 ] = rect.mYMin + halfHeight;
	return mtx;
}

//----------------------------------------------------------------//
TQMetaMatrix4x4 < float > VEXOGfxTransformChain::GetViewProjMtx () const {

	TQMetaMatrix4x4 < float > mtx;
	mtx.Multiply ( this->mVertexTransforms [ VTX_VIEW_TRANSFORM ], this->mVertexTransforms [ VTX_PROJ_TRANSFORM ]);
	return mtx;
}

//----------------------------------------------------------------//
TQMetaMatrix4x4 < float > VEXOGfxTransformChain::GetWorldToWndMtx () const {

	TQMetaMatrix4x4 < float > mtx;
	mtx.Multiply ( this->GetViewProjMtx (), this->GetNormToWndMtx ());
	return mtx;
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::SetUVTransform ( const TQMetaAffine3D < float >& transform ) {

	TQMetaMatrix4x4 < float > mtx;
	mtx.Init ( transform );
	this->SetUVTransform ( mtx );
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::SetUVTransform ( const TQMetaMatrix4x4 < float >& transform ) {

	if ( IsSameMtx ( this->mUVTransform, transform )) return;
	this->mUVTransform = transform;
	this->mUVTransformIsIdentity = IsSameMtx ( transform, this->mIdentityMtx );
	this->UpdateUVMtx ();
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::SetUVTransformSpaces ( uint32_t input, uint32_t output ) {

	if (( this->mUVMtxInput == input ) && ( this->mUVMtxOutput == output )) return;
	this->mUVMtxInput = input;
	this->mUVMtxOutput = output;
	this->UpdateUVMtx ();
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::SetVertexTransform ( uint32_t id ) {

	this->SetVertexTransform ( id, this->mIdentityMtx );
}

//----------------------------------------------------------------//
// Every prop sets its world transform: while the world's composite to the
// output space is current (the chain is rebuilt after every change, so it
// is whenever the spaces run from model past world), the CPU composite is
// the world times that one, the same product the chain would build, with
// no widened copy made, compared and copied on the way.
void VEXOGfxTransformChain::SetVertexTransform ( uint32_t id, const TQMetaAffine3D < float >& transform ) {

	if (( id == VTX_WORLD_TRANSFORM ) && ( this->mVertexMtxInput == VTX_STAGE_MODEL ) && ( this->mVertexMtxOutput > VTX_STAGE_WORLD ) && ( this->mVertexTransformCacheValid & ( 1u << VTX_STAGE_WORLD ))) {
		this->mVertexTransforms [ id ].Init ( transform );
		this->UseCpuVertexMtx ( this->BuildCompositeMtx ( VTX_STAGE_MODEL, this->mVertexTransformCache [ VTX_STAGE_WORLD ]));
		this->UpdateShaderTransforms ();
		return;
	}

	TQMetaMatrix4x4 < float > mtx;
	mtx.Init ( transform );
	this->SetVertexTransform ( id, mtx );
}

//----------------------------------------------------------------//
// Only the composites that start at or below id go stale: with spaces
// (model, clip), a new world transform costs one product.
void VEXOGfxTransformChain::SetVertexTransform ( uint32_t id, const TQMetaMatrix4x4 < float >& transform ) {

	if ( id >= TOTAL_VTX_TRANSFORMS ) return;

	if ( !IsSameMtx ( this->mVertexTransforms [ id ], transform )) {
		this->mVertexTransforms [ id ] = transform;
		if ( id < this->mVertexMtxOutput ) {
			this->mVertexTransformCacheValid &= ~StageBits ( this->mVertexMtxInput, id + 1 );
			this->UpdateCpuVertexMtx ();
		}
	}

	this->UpdateShaderTransforms ();
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::SetVertexTransformSpaces ( uint32_t input, uint32_t output ) {

	if (( this->mVertexMtxInput == input ) && ( this->mVertexMtxOutput == output )) return;

	this->mVertexMtxInput = input;
	this->mVertexMtxOutput = output;
	this->mVertexTransformCacheValid &= ~StageBits ( input, output < ( uint32_t )TOTAL_VTX_TRANSFORMS ? output : ( uint32_t )TOTAL_VTX_TRANSFORMS );
	this->UpdateCpuVertexMtx ();
}

//----------------------------------------------------------------//
// Composite i runs from space i to the output space; the lowest valid one
// is reused and the chain is rebuilt from there down to the input space.
void VEXOGfxTransformChain::UpdateCpuVertexMtx () {

	uint32_t input = this->mVertexMtxInput;
	uint32_t output = this->mVertexMtxOutput < ( uint32_t )TOTAL_VTX_TRANSFORMS ? this->mVertexMtxOutput : ( uint32_t )TOTAL_VTX_TRANSFORMS;

	// Built in place in the cache: this runs for every prop drawn.
	const TQMetaMatrix4x4 < float >* composite = &this->mIdentityMtx;

	if ( input < output ) {
		uint32_t valid = output;
		while (( valid > input ) && (( this->mVertexTransformCacheValid >> ( valid - 1 )) & 1u )) {
			--valid;
		}
		if ( valid < output ) {
			composite = &this->mVertexTransformCache [ valid ];
		}
		for ( uint32_t i = valid; i-- > input; ) {
			composite = this->BuildCompositeMtx ( i, *composite );
		}
	}
	this->UseCpuVertexMtx ( composite );
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::UpdateShaderTransforms () {

	if ( this->mBoundShader ) {
		this->mBoundShader->UpdateTransforms ( this->mVertexTransforms [ VTX_WORLD_TRANSFORM ], this->mVertexTransforms [ VTX_VIEW_TRANSFORM ], this->mVertexTransforms [ VTX_PROJ_TRANSFORM ]);
	}
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::UpdateUVMtx () {

	this->mCpuUVTransform = ( this->mUVMtxOutput == UV_STAGE_TEXTURE ) && !this->mUVTransform.IsIdent ();
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::UpdateViewVolume () {

	TQMetaMatrix4x4 < float > invViewProj;
	invViewProj.Inverse ( this->GetViewProjMtx ());
	this->mViewVolume.Init ( invViewProj );
}

//----------------------------------------------------------------//
void VEXOGfxTransformChain::ResetTransforms () {

	for ( uint32_t i = 0; i < TOTAL_VTX_TRANSFORMS; ++i ) {
		this->mVertexTransforms [ i ].Ident ();
	}
	this->mVertexTransformCacheValid = 0;
	this->mUVTransform.Ident ();
	this->mUVTransformIsIdentity = true;
	this->mCpuVertexTransformMtx = &this->mIdentityMtx;
	this->mCpuVertexTransform = false;
	this->mCpuUVTransform = false;
	this->mBillboardMtx.Ident ();

	this->mVertexMtxInput = VTX_STAGE_MODEL;
	this->mVertexMtxOutput = VTX_STAGE_MODEL;
}

//----------------------------------------------------------------//
VEXOGfxTransformChain::VEXOGfxTransformChain ( VEXOShader* const& boundShader ) :
	mBoundShader ( boundShader ) {

	for ( uint32_t i = 0; i < TOTAL_VTX_TRANSFORMS; ++i ) {
		this->mVertexTransformCache [ i ].Ident ();
	}
	this->mIdentityMtx.Ident ();
	this->mViewRect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
	this->ResetTransforms ();
}
