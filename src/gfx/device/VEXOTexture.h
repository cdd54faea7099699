// VEXOTexture: the texture scripts create. It loads from a file, an image, a
// data buffer or a stream (PNG, JPEG or PVR), keeps what it needs to make
// its GL texture again after the context is lost or the texture is soft
// released (the file's path, or the pixels of a texture from memory), and
// is serialized as its file's path.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOTextureBase.h"
#include "gfx/image/VEXOImage.h"

#include <vector>

class TQStream;
class VEXOGfxState;
class VEXOLockableBuffer;

class VEXOTexture : public VEXOTextureBase {
	VEXO_LUA_CLASS
public:

	static constexpr uint32_t DEFAULT_TRANSFORM = VEXOImage::TRUECOLOR | VEXOImage::PREMULTIPLY_ALPHA;

	//----------------------------------------------------------------//
					VEXOTexture			();
					~VEXOTexture		() override;

	// The argument itself when it is a texture or a multi-texture, else a
	// new texture loaded from it (see Init), unretained, for the caller to
	// keep; null when it is no source or nothing could be loaded from it.
	static VEXOGfxState* AffirmTexture	( VEXOLuaState& state, int idx );
	// The texture a draw shows of an image, which the image holds: the one
	// made of it before while the image has not changed since, else that one
	// loaded again (or a first one) from it now. Null for an image of no size.
	static VEXOTexture* AffirmDrawnTexture	( VEXOImage& image );
	const STLString& GetPath			() const { return this->mPath; }
	uint32_t		GetTransform		() const { return this->mTransform; }
	// The common reader of the Lua methods: the source at idx (an image, a
	// data buffer, a stream or a path), the transform at idx + 1 and the
	// debug name at idx + 2. True for every source it knows, loaded or not.
	bool			Init				( VEXOLuaState& state, int idx );
	// A missing file is logged, with the Lua traceback when L is given.
	void			Init				( const char* path, uint32_t transform = DEFAULT_TRANSFORM, const char* debugName = nullptr, lua_State* L = nullptr );
	void			Init				( const VEXOImage& image, const char* debugName = nullptr );
	// A width by height rectangle of the image from (x, y).
	void			Init				( const VEXOImage& image, int x, int y, int width, int height, const char* debugName = nullptr );
	void			Init				( TQStream& stream, uint32_t transform = DEFAULT_TRANSFORM, const char* debugName = nullptr );
	void			Init				( VEXOLockableBuffer& buffer, uint32_t transform = DEFAULT_TRANSFORM, const char* debugName = nullptr );

	// Lua-facing
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;

protected:
	bool			IsRenewable			() override;
	void			OnClear				() override;
	void			OnCreate			() override;
	void			OnLoad				() override;

private:
	bool			HasPVRData			() const { return !this->mPVRData.empty (); }
	// Keeps bytes as PVR data when they carry a PVR header.
	void			TakePVRData			( std::vector < uint8_t >& bytes );

	STLString		mPath;
	uint32_t		mTransform = DEFAULT_TRANSFORM;
	VEXOImage		mImage;
	std::vector < uint8_t > mPVRData;
};
