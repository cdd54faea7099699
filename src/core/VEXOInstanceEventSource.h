// VEXOInstanceEventSource: an event source with one listener table per
// object, kept in the object's local table so it dies with its Lua side.
#pragma once

#include "core/VEXOEventSource.h"
#include "core/VEXOLuaBinding.h"

#include <cstddef>

class VEXOInstanceEventSource : public virtual VEXOEventSource {
	VEXO_LUA_BASE_CLASS
public:
					VEXOInstanceEventSource		();
					~VEXOInstanceEventSource	() override;

	// The instance event sources are the nodes and actions, which every step
	// walks in bulk: objects of one size come from one pool, so that those
	// of a class made one after another lie together (TQBlockPool).
	static void*	operator new					( size_t size );
	static void		operator delete					( void* block, size_t size );

protected:
	void			AffirmListenerTable			( VEXOLuaState& state ) override;
	// An instance's listener takes the object first.
	bool			PushListenerForRaise		( uint32_t eventID, VEXOLuaState& state ) override;
	bool			PushListenerTable			( VEXOLuaState& state ) override;

private:
	VEXOLuaLocal	mListenerTable;
};
