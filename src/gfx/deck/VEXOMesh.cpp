// VEXOMesh: the mesh's own draw call and its Lua methods.
#include "gfx/deck/VEXOMesh.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOIndexBuffer.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOVertexBuffer.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOMesh, VEXODeck ) {

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_GL_CONST ( LINES ),
		VEXO_GL_CONST ( LINE_LOOP ),
		VEXO_GL_CONST ( LINE_STRIP ),
		VEXO_GL_CONST ( POINTS ),
		VEXO_GL_CONST ( TRIANGLES ),
		VEXO_GL_CONST ( TRIANGLE_FAN ),
		VEXO_GL_CONST ( TRIANGLE_STRIP ),
	};

	// The primitive type is bound to the field itself, with no test of its value here; DrawIndex
	// tests it through IsPrimType at each draw. The two buffers go through setters instead, as
	// replacing one takes more than a plain store.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOMesh::SetIndexBuffer >( "setIndexBuffer" ).CheckSelfOnly (),
		Set < &VEXOMesh::mPenWidth >( "setPenWidth", 1.0f ).Signature ( "UN" ),
		Set < &VEXOMesh::mPointSize >( "setPointSize", 1.0f ).Signature ( "UN" ),
		Set < &VEXOMesh::mPrimType >( "setPrimType" ),
		Method < &VEXOMesh::SetVertexBuffer >( "setVertexBuffer" ).CheckSelfOnly (),
	};
};

//----------------------------------------------------------------//
TQBox VEXOMesh::ComputeMaxBounds () {

	// Items all share one set of bounds, so item 0 gives the maximum for the whole deck.
	return this->GetItemBounds ( 0 );
}

//----------------------------------------------------------------//
// The offsets, scales and flips are the prop's to apply through the world
// transform, so a mesh always draws whole and in place.
void VEXOMesh::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	VEXOVertexBuffer* vertexBuffer = this->mVertexBuffer;
	// These tests come before the device is touched, so a mesh that cannot draw leaves its state
	// as it was.
	if ( !vertexBuffer || !vertexBuffer->IsValid () || !IsPrimType ( this->mPrimType )) return;

	// An index past the vertices would have GL read beyond the buffer.
	uint32_t vertexCount = vertexBuffer->GetVertexCount ();
	if ( !vertexCount ) return;
	VEXOIndexBuffer* indexBuffer = this->mIndexBuffer;
	// Indices count from 0: with 4 vertices a largest index of 3 passes, while 4 is refused and
	// logged as 5 in a range of 1 to 4. An index buffer without indices skips the test, having no
	// largest index to compare.
	if ( indexBuffer && indexBuffer->GetIndexCount () && ( indexBuffer->GetMaxIndex () >= vertexCount )) {
		VEXOLog ( nullptr, VEXO_IndexOutOfRange_DDD, ( int )indexBuffer->GetMaxIndex () + 1, 1, ( int )vertexCount );
		return;
	}

	if ( !vertexBuffer->Bind ()) return;
	// Naming the same space twice leaves the vertices untransformed on the CPU; only the UVs name
	// two different spaces.
	device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_MODEL );
	device.SetUVTransformSpaces ( VEXOGfxDevice::UV_STAGE_MODEL, VEXOGfxDevice::UV_STAGE_TEXTURE );
	// A mesh without a texture leaves the device's current one in place.
	if ( this->GetTexture ()) {
		device.SetGfxState ( this->GetTexture ());
	}
	device.SetPenWidth ( this->mPenWidth );
	device.SetPointSize ( this->mPointSize );
	if ( !device.CanDraw ()) return;

	if ( indexBuffer ) {
		if ( !indexBuffer->LoadGfxState ( device )) return;
		// With an element buffer bound, the null pointer means byte offset 0 in it, so
		// LoadGfxState has to succeed first. Indices are 16-bit, so an indexed mesh can reach no
		// vertex past 65535.
		tqglDrawElements ( this->mPrimType, indexBuffer->GetIndexCount (), TQGL_TYPE_UNSIGNED_SHORT, nullptr );
		// The batch and immediate drawing give GL client-side arrays only.
		tqglBindBuffer ( TQGL_ELEMENT_ARRAY_BUFFER, 0 );
	}
	else {
		tqglDrawArrays ( this->mPrimType, 0, vertexCount );
	}
	// Reached only once a GL call has been issued; the early returns above leave the count alone.
	device.CountDrawCall ();
}

//----------------------------------------------------------------//
TQBox VEXOMesh::GetItemBounds ( uint32_t item ) {

	return this->mVertexBuffer ? this->mVertexBuffer->GetBounds () : TQBox::Origin ();
}

//----------------------------------------------------------------//
bool VEXOMesh::IsPrimType ( uint32_t primType ) {

	switch ( primType ) {
		case TQGL_LINE_LOOP:
		case TQGL_LINE_STRIP:
		case TQGL_LINES:
		case TQGL_POINTS:
		case TQGL_TRIANGLE_FAN:
		case TQGL_TRIANGLE_STRIP:
		case TQGL_TRIANGLES:
			return true;
		default:
			return false;
	}
}

//----------------------------------------------------------------//
void VEXOMesh::SetIndexBuffer ( VEXOIndexBuffer* indexBuffer ) {

	// Bounds come from the vertex buffer alone, so changing the indices does not mark them dirty.
	if ( indexBuffer == this->mIndexBuffer ) return;
	this->LuaReplace ( this->mIndexBuffer, indexBuffer );
}

//----------------------------------------------------------------//
void VEXOMesh::SetVertexBuffer ( VEXOVertexBuffer* vertexBuffer ) {

	this->LuaReplace ( this->mVertexBuffer, vertexBuffer );
	// The deck's bounds derive from this buffer. Setting the same buffer again also gets here, as
	// there is no early return.
	this->SetBoundsDirty ();
}

//----------------------------------------------------------------//
VEXOMesh::VEXOMesh () {

	LuaBinding::SetType ( this );
	this->mContentMask = CONTENT_DRAWN;
	this->mDefaultShaderID = VEXOShaderMgr::MESH_SHADER;
}

//----------------------------------------------------------------//
VEXOMesh::~VEXOMesh () {

	// Passing null releases both buffers through LuaReplace, the same path that took them.
	this->SetIndexBuffer ( nullptr );
	this->SetVertexBuffer ( nullptr );
}
