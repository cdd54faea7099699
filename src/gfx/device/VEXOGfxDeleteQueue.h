// VEXOGfxDeleteQueue: GL objects whose deletion waits for the end of a frame
// buffer's render, when GL no longer draws with them.
#pragma once

#include "foundation/TQLeanStack.h"

#include <cstdint>

//================================================================//
// VEXOGfxDeleter
//================================================================//
// One GL object to delete, by kind.
struct VEXOGfxDeleter {

	enum {
		DELETE_BUFFER,
		DELETE_FRAMEBUFFER,
		DELETE_PROGRAM,
		DELETE_SHADER,
		DELETE_TEXTURE,
		DELETE_RENDERBUFFER,
	};

	uint32_t	mResourceID;
	uint32_t	mType;

	void		Delete		() const;
};

//================================================================//
// VEXOGfxDeleteQueue
//================================================================//
class VEXOGfxDeleteQueue {
public:

	// The objects belonged to a context that is gone: forgotten, never deleted.
	void		Forget		() { this->mDeleters.Reset (); }
	void		Process		();
	void		Push		( uint32_t type, uint32_t resourceID );

private:

	TQLeanStack < VEXOGfxDeleter, 32 > mDeleters;
};
