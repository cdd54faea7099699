// VEXOMesh: the mesh's own draw call and its Lua methods.
#include "gfx/VEXOMesh.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaSetup.h"
#include "foundation/TQGL.h"
#include "gfx/VEXOGfxDevice.h"
#include "gfx/VEXOIndexBuffer.h"
#include "gfx/VEXOShaderMgr.h"
#include "gfx/VEXOVertexBuffer.h"

#include <lauxlib.h>

//----------------------------------------------------------------//
TQBox VEXOMesh::ComputeMaxBounds () {

	// Every item has the same bounds, because GetItemBounds ignores its argument, so item 0 can
	// stand for the whole deck.
	return this->GetItemBounds ( 0 );
}

//----------------------------------------------------------------//
// The offsets, scales and flips are the prop's to apply through the world
// transform, so a mesh always draws whole and in place.
void VEXOMesh::DrawIndex ( uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	VEXOVertexBuffer* vertexBuffer = this->mVertexBuffer;
	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	// These tests come before any device state changes, so a mesh that cannot draw leaves the
	// device as it was. The primitive type is tested here because the Lua setter stores whatever
	// number it is given.
	if ( !device || !vertexBuffer || !vertexBuffer->IsValid () || !IsPrimType ( this->mPrimType )) return;

	// An index past the vertices would have GL read beyond the buffer.
	uint32_t vertexCount = vertexBuffer->GetVertexCount ();
	if ( !vertexCount ) return;
	VEXOIndexBuffer* indexBuffer = this->mIndexBuffer;
	// Indices count from 0, so the largest must stay below the vertex count: with 4 vertices, 3
	// passes and 4 is refused. An empty index buffer has no largest index to test and skips the
	// check.
	if ( indexBuffer && indexBuffer->GetIndexCount () && ( indexBuffer->GetMaxIndex () >= vertexCount )) {
		// The message counts from 1, so index 4 on 4 vertices is reported as 5 with a range of 1
		// to 4.
		VEXOLog ( nullptr, VEXO_IndexOutOfRange_DDD, ( int )indexBuffer->GetMaxIndex () + 1, 1, ( int )vertexCount );
		return;
	}

	if ( !vertexBuffer->Bind ()) return;
	// Vertices go to GL straight from the buffer, so both stages name model space. Only the UVs
	// below are given a different target stage.
	device->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_MODEL );
	device->SetUVTransformSpaces ( VEXOGfxDevice::UV_STAGE_MODEL, VEXOGfxDevice::UV_STAGE_TEXTURE );
	if ( this->GetTexture ()) {
		device->SetGfxState ( this->GetTexture ());
	}
	device->SetPenWidth ( this->mPenWidth );
	device->SetPointSize ( this->mPointSize );
	// Asked once the texture, pen and point settings are in place. Returning here skips both the
	// GL call and the draw count.
	if ( !device->CanDraw ()) return;

	if ( indexBuffer ) {
		if ( !indexBuffer->LoadGfxState ()) return;
		// With an element buffer bound, GL reads the last argument as a byte offset into it, so
		// null means the first index. Indices are 16 bits wide and can reach no vertex beyond
		// 65535.
		tqglDrawElements ( this->mPrimType, indexBuffer->GetIndexCount (), TQGL_TYPE_UNSIGNED_SHORT, nullptr );
		// The batch and immediate drawing give GL client-side arrays only.
		tqglBindBuffer ( TQGL_ELEMENT_ARRAY_BUFFER, 0 );
	}
	else {
		// Without an index buffer the vertices are used once each, in the order they are stored.
		tqglDrawArrays ( this->mPrimType, 0, vertexCount );
	}
	// Reached only after one of the two GL draws was issued; the early returns above are not
	// counted.
	device->CountDrawCall ();
}

//----------------------------------------------------------------//
TQBox VEXOMesh::GetItemBounds ( uint32_t item ) {

	// The box covers the whole vertex buffer whichever item is asked for. Without a buffer it
	// falls back to the origin box, so callers need no null test.
	return this->mVertexBuffer ? this->mVertexBuffer->GetBounds () : TQBox::Origin ();
}

//----------------------------------------------------------------//
bool VEXOMesh::IsPrimType ( uint32_t primType ) {

	// Accepts the same values that RegisterLuaClass gives to scripts. A type added to one list
	// must be added to the other, or DrawIndex will silently skip it.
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

	// Setting the buffer already held changes nothing, which includes clearing a mesh that has
	// none. Bounds stay valid in either case, since they come from the vertices alone.
	if ( indexBuffer == this->mIndexBuffer ) return;
	this->LuaReplace ( this->mIndexBuffer, indexBuffer );
}

//----------------------------------------------------------------//
void VEXOMesh::SetVertexBuffer ( VEXOVertexBuffer* vertexBuffer ) {

	this->LuaReplace ( this->mVertexBuffer, vertexBuffer );
	// Bounds are taken from the vertex buffer, so any computed from the previous one are stale
	// once it is replaced.
	this->SetBoundsDirty ();
}

//----------------------------------------------------------------//
void VEXOMesh::RegisterLuaClass ( VEXOLuaState& state ) {

	// The fields go into the table on top of the Lua stack, which must still be there after each
	// call.
	state.SetField ( -1, "GL_LINE_LOOP",		( uint32_t )TQGL_LINE_LOOP );
	state.SetField ( -1, "GL_LINE_STRIP",		( uint32_t )TQGL_LINE_STRIP );
	state.SetField ( -1, "GL_LINES",			( uint32_t )TQGL_LINES );
	state.SetField ( -1, "GL_POINTS",			( uint32_t )TQGL_POINTS );
	state.SetField ( -1, "GL_TRIANGLE_FAN",		( uint32_t )TQGL_TRIANGLE_FAN );
	state.SetField ( -1, "GL_TRIANGLE_STRIP",	( uint32_t )TQGL_TRIANGLE_STRIP );
	state.SetField ( -1, "GL_TRIANGLES",		( uint32_t )TQGL_TRIANGLES );
}

//----------------------------------------------------------------//
void VEXOMesh::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "setIndexBuffer",		_setIndexBuffer },
		{ "setPenWidth",		_setPenWidth },
		{ "setPointSize",		_setPointSize },
		{ "setPrimType",		_setPrimType },
		{ "setVertexBuffer",	_setVertexBuffer },
		{ nullptr, nullptr }
	};
	// With a null library name, luaL_register adds the functions to the table already on top of
	// the stack. It stops at the null pair that ends the array.
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOMesh::VEXOMesh () {

	this->SetType < VEXOMesh, VEXODeck >( this );
	this->mContentMask = 1;
	this->mDefaultShaderID = VEXOShaderMgr::MESH_SHADER;
}

//----------------------------------------------------------------//
VEXOMesh::~VEXOMesh () {

	// Clearing through the setters lets LuaReplace give up both buffers in the same way as a
	// change of buffer does.
	this->SetIndexBuffer ( nullptr );
	this->SetVertexBuffer ( nullptr );
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// mesh:setIndexBuffer ( [ indexBuffer ] )
int VEXOMesh::_setIndexBuffer ( lua_State* L ) {
	// The signature covers only the mesh, which leaves the buffer optional. With a null index
	// buffer, DrawIndex goes back to drawing the vertices in stored order.
	VEXO_LUA_SETUP ( VEXOMesh, "U" )

	self->SetIndexBuffer ( state.GetLuaObject < VEXOIndexBuffer >( 2, true ));
	return 0;
}

//----------------------------------------------------------------//
// mesh:setPenWidth ( width )
int VEXOMesh::_setPenWidth ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOMesh, "UN" )

	self->mPenWidth = state.GetValue < float >( 2, 1.0f );
	return 0;
}

//----------------------------------------------------------------//
// mesh:setPointSize ( size )
int VEXOMesh::_setPointSize ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOMesh, "UN" )

	self->mPointSize = state.GetValue < float >( 2, 1.0f );
	return 0;
}

//----------------------------------------------------------------//
// mesh:setPrimType ( primType )
int VEXOMesh::_setPrimType ( lua_State* L ) {
	// The number is stored unchecked. If IsPrimType does not know it, the mesh draws nothing and
	// logs nothing until a valid type is set.
	VEXO_LUA_SETUP ( VEXOMesh, "UN" )

	self->mPrimType = state.GetValue < uint32_t >( 2, 0 );
	return 0;
}

//----------------------------------------------------------------//
// mesh:setVertexBuffer ( [ vertexBuffer ] )
int VEXOMesh::_setVertexBuffer ( lua_State* L ) {
	// Only the mesh itself is required here. With a null vertex buffer the mesh draws nothing and
	// reports the origin box as its bounds.
	VEXO_LUA_SETUP ( VEXOMesh, "U" )

	self->SetVertexBuffer ( state.GetLuaObject < VEXOVertexBuffer >( 2, true ));
	return 0;
}
