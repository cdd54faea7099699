// VEXOInstanceEventSource: an event source with one listener table per
// object, kept in the object's local table so it dies with its Lua side.
#pragma once

#include "core/VEXOEventSource.h"

class VEXOInstanceEventSource : public virtual VEXOEventSource {
public:
					VEXOInstanceEventSource		();
					~VEXOInstanceEventSource	() override;

	void			RegisterLuaFuncs			( VEXOLuaState& state ) override;

protected:
	void			AffirmListenerTable			( VEXOLuaState& state ) override;
	// An instance's listener takes the object first.
	bool			PushListenerForRaise		( uint32_t eventID, VEXOLuaState& state ) override;
	bool			PushListenerTable			( VEXOLuaState& state ) override;

private:
	static int		_getListener				( lua_State* L );
	static int		_setListener				( lua_State* L );

	VEXOLuaLocal	mListenerTable;
};
