// VEXOInstanceEventSource: an event source with one listener table per
// object, kept in the object's local table so it dies with its Lua side.
#pragma once

#include "core/VEXOEventSource.h"
#include "core/VEXOLuaBinding.h"

class VEXOInstanceEventSource : public virtual VEXOEventSource {
	VEXO_LUA_BASE_CLASS
public:
					VEXOInstanceEventSource		();
					~VEXOInstanceEventSource	() override;

protected:
	void			AffirmListenerTable			( VEXOLuaState& state ) override;
	// An instance's listener takes the object first.
	bool			PushListenerForRaise		( uint32_t eventID, VEXOLuaState& state ) override;
	bool			PushListenerTable			( VEXOLuaState& state ) override;

private:
	VEXOLuaLocal	mListenerTable;
};
