// VEXOGfxDeleteQueue: deferred GL deletions, pushed while a frame renders
// and processed after it.
#include "gfx/device/VEXOGfxDeleteQueue.h"

#include "foundation/TQGL.h"

//================================================================//
// VEXOGfxDeleter
//================================================================//

//----------------------------------------------------------------//
void VEXOGfxDeleter::Delete () const {

	// GL numbers each kind of object separately, so texture 3 and buffer 3 can both exist and the
	// type has to pick the call. An unknown type deletes nothing.
	switch ( this->mType ) {
		case DELETE_BUFFER:			tqglDeleteBuffer ( this->mResourceID ); break;
		case DELETE_FRAMEBUFFER:	tqglDeleteFramebuffer ( this->mResourceID ); break;
		case DELETE_PROGRAM:		tqglDeleteProgram ( this->mResourceID ); break;
		case DELETE_SHADER:			tqglDeleteShader ( this->mResourceID ); break;
		case DELETE_TEXTURE:		tqglDeleteTexture ( this->mResourceID ); break;
		case DELETE_RENDERBUFFER:	tqglDeleteRenderbuffer ( this->mResourceID ); break;
		default:					break;
	}
}

//================================================================//
// VEXOGfxDeleteQueue
//================================================================//

//----------------------------------------------------------------//
void VEXOGfxDeleteQueue::Process () {

	uint32_t top = this->mDeleters.GetTop ();
	for ( uint32_t i = 0; i < top; ++i ) {
		this->mDeleters [ i ].Delete ();
	}
	// Emptying the stack keeps a second Process from deleting the same ids again, by which time GL
	// may have given them to new objects.
	this->mDeleters.Reset ();
}

//----------------------------------------------------------------//
void VEXOGfxDeleteQueue::Push ( uint32_t type, uint32_t resourceID ) {

	// The entry holds just the kind and the id, so the object that owned the resource may be
	// destroyed before Process runs.
	VEXOGfxDeleter deleter;
	deleter.mType = type;
	deleter.mResourceID = resourceID;
	this->mDeleters.Push ( deleter );
}
