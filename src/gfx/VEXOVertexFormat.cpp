// VEXOVertexFormat: declaring attributes and pointing GL's vertex arrays at memory.
#include "gfx/VEXOVertexFormat.h"

#include "foundation/TQGL.h"

namespace {
const uint32_t RESERVED_ATTRIBUTES = 4;
}

//----------------------------------------------------------------//
bool VEXOVertexFormat::Bind ( const void* buffer ) const {

	// Tested before the context type, so a null buffer fails on a fixed-function context too.
	if ( !buffer ) return false;
	if ( !tqglGetCap ( TQGL_CAPS_PROGRAMMABLE )) return true;

	const uint8_t* base = static_cast < const uint8_t* >( buffer );
	for ( uint32_t i = 0; i < this->mAttributeCount; ++i ) {
		const VEXOVertexAttribute& attribute = this->mAttributes [ i ];
		// The stride is the size of the whole vertex, so GL steps over the other attributes to
		// reach this one in the next vertex. GL keeps only the pointer, so the memory must stay
		// valid until drawing is done.
		tqglVertexAttribPointer ( attribute.mIndex, ( int )attribute.mSize, attribute.mType, attribute.mNormalized, ( int )this->mVertexSize, base + attribute.mOffset );
		tqglEnableVertexAttribArray ( attribute.mIndex );
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOVertexFormat::DeclareAttribute ( uint32_t index, uint32_t type, uint32_t size, uint32_t use, bool normalized ) {

	if ( this->mAttributeCount >= this->mAttributes.Size ()) {
		this->mAttributes.Resize ( this->mAttributeCount + 1 );
		// If the array could not grow, the format stays exactly as it was and the attribute is
		// dropped.
		if ( this->mAttributeCount >= this->mAttributes.Size ()) return;
	}

	VEXOVertexAttribute& attribute = this->mAttributes [ this->mAttributeCount ];
	attribute.mIndex = index;
	attribute.mSize = size;
	attribute.mType = type;
	attribute.mNormalized = normalized;
	// Attributes are packed in the order declared, without padding. Four floats followed by four
	// unsigned bytes get offsets 0 and 16, and the vertex size becomes 20.
	attribute.mOffset = this->mVertexSize;

	// A use outside the table still declares the attribute but records no lookup for it. Declaring
	// a use twice leaves the later attribute in the table.
	if ( use < TOTAL_USES ) {
		this->mAttributeUseTable [ use ] = this->mAttributeCount;
	}
	this->mVertexSize += size * GetComponentSize ( type );
	this->mAttributeCount++;
}

//----------------------------------------------------------------//
uint32_t VEXOVertexFormat::GetComponentSize ( uint32_t type ) {

	switch ( type ) {
		case TQGL_TYPE_BYTE:			return 1;
		case TQGL_TYPE_FLOAT:			return 4;
		case TQGL_TYPE_SHORT:			return 2;
		case TQGL_TYPE_UNSIGNED_BYTE:	return 1;
		case TQGL_TYPE_UNSIGNED_SHORT:	return 2;
		// An unknown type adds no bytes, so the next attribute would start at the same offset.
		default:						return 0;
	}
}

//----------------------------------------------------------------//
void VEXOVertexFormat::Unbind () const {

	// Mirrors the test in Bind, which enables no arrays on a fixed-function context.
	if ( !tqglGetCap ( TQGL_CAPS_PROGRAMMABLE )) return;
	for ( uint32_t i = 0; i < this->mAttributeCount; ++i ) {
		tqglDisableVertexAttribArray ( this->mAttributes [ i ].mIndex );
	}
}

//----------------------------------------------------------------//
VEXOVertexFormat::VEXOVertexFormat () {

	this->SetType < VEXOVertexFormat, VEXOLuaObject >( this );
	this->mAttributes.Init ( RESERVED_ATTRIBUTES );
	for ( uint32_t use = 0; use < TOTAL_USES; ++use ) {
		// Zero is a valid attribute position, so unused entries need a marker of their own.
		this->mAttributeUseTable [ use ] = NO_ATTRIBUTE;
	}
}

//----------------------------------------------------------------//
VEXOVertexFormat::~VEXOVertexFormat () {
}
