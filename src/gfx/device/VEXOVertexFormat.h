// VEXOVertexFormat: the layout of one vertex as a list of attributes (GL
// location, component type and count, normalisation, byte offset), bound to
// GL over a block of client memory. The device binds the preset formats over
// its batch buffer; scripts declare their own for the vertex buffers meshes
// draw.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQBox.h"
#include "foundation/TQLeanArray.h"

//================================================================//
// VEXOVertexAttribute
//================================================================//
struct VEXOVertexAttribute {
	uint32_t	mIndex = 0;
	uint32_t	mSize = 0;
	uint32_t	mType = 0;
	bool		mNormalized = false;
	uint32_t	mOffset = 0;
};

//================================================================//
// VEXOVertexFormat
//================================================================//
class VEXOVertexFormat : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	enum {
		USE_COLOR,
		USE_NORMAL,
		USE_TEX_COORD,
		USE_POSITION,
		TOTAL_USES,
	};

	static const uint32_t NO_ATTRIBUTE = 0xFFFFFFFF;

	//----------------------------------------------------------------//
					VEXOVertexFormat	();
					~VEXOVertexFormat	() override;

	// False for a null buffer. Nothing is bound on a fixed-function context.
	bool			Bind				( const void* buffer ) const;
	// The box of the positions of the whole vertices in size bytes; false,
	// and the box untouched, without a float position of two or more
	// components or without a whole vertex.
	bool			ComputeBounds		( const void* buffer, uint32_t size, TQBox& bounds ) const;
	void			DeclareAttribute	( uint32_t index, uint32_t type, uint32_t size, uint32_t use, bool normalized );
	// Null past the declared attributes.
	const VEXOVertexAttribute* GetAttribute ( uint32_t index ) const;
	uint32_t		GetAttributeCount	() const { return this->mAttributeCount; }
	// The attribute declared for a use, or NO_ATTRIBUTE.
	uint32_t		GetAttributeForUse	( uint32_t use ) const;
	uint32_t		GetVertexSize		() const { return this->mVertexSize; }
	// Bytes of one component of a type code; 0 for an unknown code.
	static uint32_t	GetComponentSize	( uint32_t type );
	void			Unbind				() const;

private:
	TQLeanArray < VEXOVertexAttribute >	mAttributes;
	uint32_t		mAttributeCount = 0;
	uint32_t		mVertexSize = 0;
	uint32_t		mAttributeUseTable [ TOTAL_USES ];
};
