// VEXOVertexBuffer: reserving, writing through the byte stream, blessing,
// and binding for a mesh's draw.
#include "gfx/device/VEXOVertexBuffer.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQGLThread.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOVertexFormat.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOVertexBuffer, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// vbo:bless ()
	static int _bless ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexBuffer, "U" )

		self->mBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
		if ( self->mFormat ) {
			self->mFormat->ComputeBounds ( self->mBytes.Data (), self->mStream.GetLength (), self->mBounds );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// vbo:release ()
	static int _release ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexBuffer, "U" )

		self->ReclaimFromGL ();
		self->mBytes.Clear ();
		self->mStream.SetBuffer ( nullptr, 0, 0 );
		self->SetFormat ( nullptr );
		return 0;
	}

	//----------------------------------------------------------------//
	// vbo:reserveVerts ( [ count ] ): nothing without a format.
	static int _reserveVerts ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexBuffer, "U" )

		if ( !self->mFormat ) return 0;

		uint32_t vertexSize = self->mFormat->GetVertexSize ();
		VEXOLuaReserve ( state, 2, vertexSize, [ self, vertexSize ]( uint32_t count ) { return self->Reserve ( count * vertexSize ); });
		return 0;
	}

	//----------------------------------------------------------------//
	// vbo:reset (): writing starts over; the bytes stay.
	static int _reset ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexBuffer, "U" )

		self->mStream.SetBuffer ( self->mBytes.Data (), self->mBytes.Size (), 0 );
		return 0;
	}

	//----------------------------------------------------------------//
	// vbo:writeColor32 ( [ r, g, b, a ] ): red in the low byte.
	static int _writeColor32 ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexBuffer, "U" )

		// Each channel is clamped, so a value past 1 cannot spill into the next.
		uint32_t color = state.GetColor32 ( 2, 1.0f, 1.0f, 1.0f, 1.0f );
		const uint8_t bytes [ 4 ] = {( uint8_t )color, ( uint8_t )( color >> 8 ), ( uint8_t )( color >> 16 ), ( uint8_t )( color >> 24 )};
		self->ReclaimFromGL ();
		self->mStream.WriteBytes ( bytes, 4 );
		return 0;
	}

	//----------------------------------------------------------------//
	// vbo:writeFloat ( ... )
	static int _writeFloat ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexBuffer, "U" )

		self->ReclaimFromGL ();
		int top = state.GetTop ();
		for ( int i = 2; i <= top; ++i ) {
			self->mStream.Write < float >( state.GetValue < float >( i, 0.0f ));
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "bless", _bless ),
		Handler ( "release", _release ),
		Reserve < &VEXOVertexBuffer::Reserve, 1 >( "reserve" ).CheckSelfOnly (),
		Handler ( "reserveVerts", _reserveVerts ),
		Handler ( "reset", _reset ),
		Method < &VEXOVertexBuffer::SetFormat >( "setFormat" ),
		Handler ( "writeColor32", _writeColor32 ),
		Handler ( "writeFloat", _writeFloat ),
		Handler ( "writeInt16", WriteIntegers < uint16_t > ),
		Handler ( "writeInt32", WriteIntegers < uint32_t > ),
		Handler ( "writeInt8", WriteIntegers < uint8_t > ),
	};
};

//----------------------------------------------------------------//
bool VEXOVertexBuffer::Bind () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device || !this->mFormat || !this->mBytes.Size ()) return false;
	device->SetVertexFormat ( this->mFormat, this->mBytes.Data ());
	this->mBound = true;
	return true;
}

//----------------------------------------------------------------//
uint32_t VEXOVertexBuffer::GetVertexCount () {

	uint32_t vertexSize = this->mFormat ? this->mFormat->GetVertexSize () : 0;
	return vertexSize ? this->mStream.GetLength () / vertexSize : 0;
}

//----------------------------------------------------------------//
bool VEXOVertexBuffer::IsValid () {

	return this->mFormat && ( this->mStream.GetLength () > 0 );
}

//----------------------------------------------------------------//
void VEXOVertexBuffer::ReclaimFromGL () {

	if ( this->mBound ) {
		TQGLThread::Finish ();
		this->mBound = false;
	}
}

//----------------------------------------------------------------//
bool VEXOVertexBuffer::Reserve ( uint32_t size ) {

	this->ReclaimFromGL ();
	if ( !this->mBytes.TryInit ( size )) return false;
	this->mStream.SetBuffer ( this->mBytes.Data (), this->mBytes.Size (), 0 );
	return true;
}

//----------------------------------------------------------------//
void VEXOVertexBuffer::SetFormat ( VEXOVertexFormat* format ) {

	if ( format == this->mFormat ) return;
	this->LuaReplace ( this->mFormat, format );
}

//----------------------------------------------------------------//
// vbo:writeInt8 ( ... ), vbo:writeInt16 ( ... ), vbo:writeInt32 ( ... )
// Each value is cut to its low bytes as a two's-complement integer, so that
// -1 and 255 write the same byte.
template < typename TYPE >
int VEXOVertexBuffer::WriteIntegers ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOVertexBuffer, "U" )

	self->ReclaimFromGL ();
	int top = state.GetTop ();
	for ( int i = 2; i <= top; ++i ) {
		uint64_t value = ( uint64_t )VEXOConvert::ToSigned < int64_t >( state.GetValue < double >( i, 0.0 ));
		uint8_t bytes [ sizeof ( TYPE )];
		for ( uint32_t b = 0; b < sizeof ( TYPE ); ++b ) {
			bytes [ b ] = ( uint8_t )( value >> ( b * 8 ));
		}
		self->mStream.WriteBytes ( bytes, sizeof ( TYPE ));
	}
	return 0;
}

//----------------------------------------------------------------//
VEXOVertexBuffer::VEXOVertexBuffer () {

	LuaBinding::SetType ( this );
	this->mBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOVertexBuffer::~VEXOVertexBuffer () {

	this->ReclaimFromGL ();
	this->SetFormat ( nullptr );
}
