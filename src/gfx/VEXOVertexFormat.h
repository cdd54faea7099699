// VEXOVertexFormat: the layout of one vertex as a list of attributes (GL
// location, component type and count, normalisation, byte offset), bound to
// GL over a block of client memory. Only the engine-side half is here: the
// device binds the preset formats over its batch buffer.
#pragma once

#include "core/VEXOLuaObject.h"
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
	void			DeclareAttribute	( uint32_t index, uint32_t type, uint32_t size, uint32_t use, bool normalized );
	uint32_t		GetVertexSize		() const { return this->mVertexSize; }
	// Bytes of one component of a type code; 0 for an unknown code.
	static uint32_t	GetComponentSize	( uint32_t type );
	void			Unbind				() const;

	const char*		TypeName			() const override { return "VEXOVertexFormat"; }

private:
	TQLeanArray < VEXOVertexAttribute >	mAttributes;
	uint32_t		mAttributeCount = 0;
	uint32_t		mVertexSize = 0;
	uint32_t		mAttributeUseTable [ TOTAL_USES ];
};
