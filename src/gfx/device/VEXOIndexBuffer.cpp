// VEXOIndexBuffer: the resource hooks over one GL buffer, and the index
// buffer's Lua methods.
#include "gfx/device/VEXOIndexBuffer.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQGL.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOIndexBuffer, VEXOGfxResource ) {

	//----------------------------------------------------------------//
	// ibo:setIndex ( position, value ): both count from 1; stored from 0.
	static int _setIndex ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOIndexBuffer, "UNN" )

		uint32_t position = state.GetValue < uint32_t >( 2, 1 ) - 1;
		// A vertex number past what 16 bits hold (or 0) becomes the largest
		// index, which a mesh refuses to draw, rather than wrapping round onto
		// a real vertex.
		uint32_t value = state.GetValue < uint32_t >( 3, 1 ) - 1;
		// Script value 1 is stored as 0 and 65535 as 65534; 65536 and above give 65535. A 0 wraps
		// to 4294967295 in the subtraction and so also ends as 65535.
		self->SetIndex ( position, ( uint16_t )( value < UINT16_MAX ? value : UINT16_MAX ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOIndexBuffer::Clear >( "release" ),
		Reserve < &VEXOIndexBuffer::Reserve, sizeof ( uint16_t ) >( "reserve" ),
		Handler ( "setIndex", _setIndex ),
	};
};

//----------------------------------------------------------------//
uint32_t VEXOIndexBuffer::GetMaxIndex () {

	// The scan waits until the maximum is asked for, so filling a buffer with many SetIndex calls
	// costs one pass, not one per call. An empty array gives 0.
	if ( this->mIsMaxDirty ) {
		uint32_t maxIndex = 0;
		for ( uint16_t index : this->mIndices ) {
			maxIndex = index > maxIndex ? index : maxIndex;
		}
		this->mMaxIndex = maxIndex;
		this->mIsMaxDirty = false;
	}
	return this->mMaxIndex;
}

//----------------------------------------------------------------//
bool VEXOIndexBuffer::LoadGfxState ( VEXOGfxDevice& ) {

	return this->Bind ();
}

//----------------------------------------------------------------//
bool VEXOIndexBuffer::Reserve ( uint32_t count ) {

	TQLeanArray < uint16_t > indices;
	// The new array is built aside first, so a failure leaves the old indices and their GL buffer
	// as they were.
	if ( !indices.TryInit ( count )) return false;

	// Must come before the move: Clear reaches OnClear, which empties mIndices and would throw the
	// new array away. It also ends a failed state, which Load alone would not leave.
	this->Clear ();
	this->mIndices = std::move ( indices );
	this->mMaxIndex = 0;
	this->mIsMaxDirty = false;
	this->Load ();
	return true;
}

//----------------------------------------------------------------//
bool VEXOIndexBuffer::SetIndex ( uint32_t position, uint16_t value ) {

	// A script position of 0 has wrapped to the largest uint32_t by now, so this one test refuses
	// it too.
	if ( position >= this->mIndices.Size ()) return false;
	this->mIndices [ position ] = value;
	// Two flags because they are cleared apart: this one by the next Upload, the other by the next
	// GetMaxIndex.
	this->mIsDirty = true;
	this->mIsMaxDirty = true;
	return true;
}

//----------------------------------------------------------------//
void VEXOIndexBuffer::Upload () {

	// Sends the whole array, however few indices changed, into whichever buffer is bound to the
	// target, so callers bind mBufferID first.
	tqglBufferData ( TQGL_ELEMENT_ARRAY_BUFFER, ( size_t )this->mIndices.Size () * sizeof ( uint16_t ), this->mIndices.Data (), this->mHint );
	this->mIsDirty = false;
}

//----------------------------------------------------------------//
void VEXOIndexBuffer::OnBind () {

	if ( !this->mBufferID ) return;
	tqglBindBuffer ( TQGL_ELEMENT_ARRAY_BUFFER, this->mBufferID );
	// After a creation in the same Bind the flag is already cleared by OnCreate's Upload, so the
	// data is not sent twice.
	if ( this->mIsDirty ) {
		this->Upload ();
	}
}

//----------------------------------------------------------------//
void VEXOIndexBuffer::OnClear () {

	this->mIndices.Clear ();
	this->mMaxIndex = 0;
	this->mIsMaxDirty = false;
}

//----------------------------------------------------------------//
void VEXOIndexBuffer::OnCreate () {

	// An empty array gets no buffer: the id stays 0, which OnBind and OnDestroy both check for.
	if ( !this->mIndices.Size ()) return;

	this->mBufferID = tqglCreateBuffer ();
	if ( !this->mBufferID ) return;

	tqglBindBuffer ( TQGL_ELEMENT_ARRAY_BUFFER, this->mBufferID );
	this->Upload ();
}

//----------------------------------------------------------------//
// At once rather than through the device's queue: the buffer is bound only
// by this object, never by a draw that is still batched.
void VEXOIndexBuffer::OnDestroy () {

	if ( this->mBufferID ) {
		tqglDeleteBuffer ( this->mBufferID );
	}
	this->mBufferID = 0;
}

//----------------------------------------------------------------//
void VEXOIndexBuffer::OnInvalidate () {

	this->mBufferID = 0;
}

//----------------------------------------------------------------//
VEXOIndexBuffer::VEXOIndexBuffer () :
	mHint ( TQGL_STATIC_DRAW ) {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOIndexBuffer::~VEXOIndexBuffer () {

	// Called here because the hooks are virtual: once this destructor ends, the base class can no
	// longer reach this class's OnDestroy, and the buffer would not be deleted.
	this->Clear ();
}
