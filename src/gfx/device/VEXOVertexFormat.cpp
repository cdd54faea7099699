// VEXOVertexFormat: declaring attributes, pointing GL's vertex arrays at
// memory, measuring positions, and the format's Lua methods.
#include "gfx/device/VEXOVertexFormat.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <cstring>
#include <lauxlib.h>

namespace {

const uint32_t RESERVED_ATTRIBUTES = 4;
// GL takes one to four components per attribute.
const uint32_t MAX_COMPONENTS = 4;
// Positions are padded by this much, so that a single vertex has a box.
const float BOUNDS_PAD = 0.0000001f;

//----------------------------------------------------------------//
float ReadFloat ( const uint8_t* address ) {
	float value;
	memcpy ( &value, address, sizeof ( float ));
	return value;
}

//----------------------------------------------------------------//
// Lua's 1-based index to a GL location; the declaring handlers share it.
uint32_t GetLocation ( VEXOLuaState& state ) {
	return state.GetValue < uint32_t >( 2, 1 ) - 1;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOVertexFormat, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// format:declareAttribute ( index, type, size [, normalized ] )
	static int _declareAttribute ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexFormat, "UNNN" )

		uint32_t type = state.GetValue < uint32_t >( 3, 0 );
		uint32_t size = state.GetValue < uint32_t >( 4, 0 );
		self->DeclareAttribute ( GetLocation ( state ), type, size, NO_ATTRIBUTE, state.GetValue < bool >( 5, false ));
		return 0;
	}

	//----------------------------------------------------------------//
	// format:declareColor ( index, type )
	static int _declareColor ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexFormat, "UNN" )

		self->DeclareAttribute ( GetLocation ( state ), state.GetValue < uint32_t >( 3, 0 ), 4, USE_COLOR, true );
		return 0;
	}

	//----------------------------------------------------------------//
	// format:declareCoord ( index, type, size )
	static int _declareCoord ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexFormat, "UNNN" )

		uint32_t type = state.GetValue < uint32_t >( 3, 0 );
		self->DeclareAttribute ( GetLocation ( state ), type, state.GetValue < uint32_t >( 4, 0 ), USE_POSITION, false );
		return 0;
	}

	//----------------------------------------------------------------//
	// format:declareNormal ( index, type )
	static int _declareNormal ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexFormat, "UNN" )

		self->DeclareAttribute ( GetLocation ( state ), state.GetValue < uint32_t >( 3, 0 ), 3, USE_NORMAL, false );
		return 0;
	}

	//----------------------------------------------------------------//
	// format:declareUV ( index, type, size )
	static int _declareUV ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOVertexFormat, "UNNN" )

		uint32_t type = state.GetValue < uint32_t >( 3, 0 );
		self->DeclareAttribute ( GetLocation ( state ), type, state.GetValue < uint32_t >( 4, 0 ), USE_TEX_COORD, false );
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXOLuaConst { "GL_BYTE", TQGL_TYPE_BYTE },
		VEXOLuaConst { "GL_FLOAT", TQGL_TYPE_FLOAT },
		VEXOLuaConst { "GL_SHORT", TQGL_TYPE_SHORT },
		VEXOLuaConst { "GL_UNSIGNED_BYTE", TQGL_TYPE_UNSIGNED_BYTE },
		VEXOLuaConst { "GL_UNSIGNED_SHORT", TQGL_TYPE_UNSIGNED_SHORT },
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "declareAttribute", _declareAttribute ),
		Handler ( "declareColor", _declareColor ),
		Handler ( "declareCoord", _declareCoord ),
		Handler ( "declareNormal", _declareNormal ),
		Handler ( "declareUV", _declareUV ),
	};
};

//----------------------------------------------------------------//
// GL refuses an attribute pointer it cannot use and keeps the one it had,
// which may point into memory long freed: such an attribute is left
// disabled rather than enabled over a stale pointer.
bool VEXOVertexFormat::Bind ( const void* buffer ) const {

	if ( !buffer ) return false;
	if ( !tqglGetCap ( TQGL_CAPS_PROGRAMMABLE )) return true;

	const uint8_t* base = static_cast < const uint8_t* >( buffer );
	bool strideFits = this->mVertexSize <= ( uint32_t )INT32_MAX;
	for ( uint32_t i = 0; i < this->mAttributeCount; ++i ) {
		const VEXOVertexAttribute& attribute = this->mAttributes [ i ];
		uint64_t end = ( uint64_t )attribute.mOffset + (( uint64_t )attribute.mSize * GetComponentSize ( attribute.mType ));
		bool usable = strideFits && ( attribute.mSize >= 1 ) && ( attribute.mSize <= MAX_COMPONENTS ) && GetComponentSize ( attribute.mType ) && ( end <= this->mVertexSize );
		if ( !usable ) {
			tqglDisableVertexAttribArray ( attribute.mIndex );
			continue;
		}
		tqglVertexAttribPointer ( attribute.mIndex, ( int )attribute.mSize, attribute.mType, attribute.mNormalized, ( int )this->mVertexSize, base + attribute.mOffset );
		tqglEnableVertexAttribArray ( attribute.mIndex );
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOVertexFormat::ComputeBounds ( const void* buffer, uint32_t size, TQBox& bounds ) const {

	uint32_t stride = this->mVertexSize;
	uint32_t total = stride ? size / stride : 0;
	if ( !buffer || !total ) return false;

	uint32_t position = this->mAttributeUseTable [ USE_POSITION ];
	if ( position >= this->mAttributeCount ) return false;
	const VEXOVertexAttribute& attribute = this->mAttributes [ position ];
	if (( attribute.mType != TQGL_TYPE_FLOAT ) || ( attribute.mSize < 2 )) return false;

	// A vertex size that wrapped past 32 bits could place the components
	// outside their vertex.
	bool hasZ = attribute.mSize > 2;
	uint64_t end = ( uint64_t )attribute.mOffset + (( hasZ ? 3 : 2 ) * sizeof ( float ));
	if ( end > stride ) return false;

	const uint8_t* vertex = static_cast < const uint8_t* >( buffer ) + attribute.mOffset;
	for ( uint32_t i = 0; i < total; ++i, vertex += stride ) {
		TQMetaVec3D < float > point;
		point.Init ( ReadFloat ( vertex ), ReadFloat ( vertex + 4 ), hasZ ? ReadFloat ( vertex + 8 ) : 0.0f );
		if ( i == 0 ) {
			bounds.Init ( point );
			bounds.Inflate ( BOUNDS_PAD );
		}
		else {
			bounds.Grow ( point );
		}
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOVertexFormat::DeclareAttribute ( uint32_t index, uint32_t type, uint32_t size, uint32_t use, bool normalized ) {

	if ( this->mAttributeCount >= this->mAttributes.Size ()) {
		this->mAttributes.Resize ( this->mAttributeCount + 1 );
		if ( this->mAttributeCount >= this->mAttributes.Size ()) return;
	}

	VEXOVertexAttribute& attribute = this->mAttributes [ this->mAttributeCount ];
	attribute.mIndex = index;
	attribute.mSize = size;
	attribute.mType = type;
	attribute.mNormalized = normalized;
	attribute.mOffset = this->mVertexSize;

	if ( use < TOTAL_USES ) {
		this->mAttributeUseTable [ use ] = this->mAttributeCount;
	}
	this->mVertexSize += size * GetComponentSize ( type );
	this->mAttributeCount++;
}

//----------------------------------------------------------------//
const VEXOVertexAttribute* VEXOVertexFormat::GetAttribute ( uint32_t index ) const {

	return index < this->mAttributeCount ? &this->mAttributes [ index ] : nullptr;
}

//----------------------------------------------------------------//
uint32_t VEXOVertexFormat::GetAttributeForUse ( uint32_t use ) const {

	return use < TOTAL_USES ? this->mAttributeUseTable [ use ] : NO_ATTRIBUTE;
}

//----------------------------------------------------------------//
uint32_t VEXOVertexFormat::GetComponentSize ( uint32_t type ) {

	switch ( type ) {
		case TQGL_TYPE_BYTE:			return 1;
		case TQGL_TYPE_FLOAT:			return 4;
		case TQGL_TYPE_SHORT:			return 2;
		case TQGL_TYPE_UNSIGNED_BYTE:	return 1;
		case TQGL_TYPE_UNSIGNED_SHORT:	return 2;
		default:						return 0;
	}
}

//----------------------------------------------------------------//
void VEXOVertexFormat::Unbind () const {

	if ( !tqglGetCap ( TQGL_CAPS_PROGRAMMABLE )) return;
	for ( uint32_t i = 0; i < this->mAttributeCount; ++i ) {
		tqglDisableVertexAttribArray ( this->mAttributes [ i ].mIndex );
	}
}

//----------------------------------------------------------------//
VEXOVertexFormat::VEXOVertexFormat () {

	LuaBinding::SetType ( this );
	this->mAttributes.Init ( RESERVED_ATTRIBUTES );
	for ( uint32_t use = 0; use < TOTAL_USES; ++use ) {
		this->mAttributeUseTable [ use ] = NO_ATTRIBUTE;
	}
}

//----------------------------------------------------------------//
// The device names its current format and its presets by address; its next
// flush would read a format gone from under it (a script's format collected
// after a mesh drew with it, the presets leaving with the context while
// queued nodes still release textures).
VEXOVertexFormat::~VEXOVertexFormat () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device ) {
		device->ForgetVertexFormat ( *this );
	}
}
