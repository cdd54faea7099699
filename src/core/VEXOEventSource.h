// VEXOEventSource: an engine object that keeps one Lua listener function per
// integer event id and calls it back when the event happens. The listener
// table lives per object (VEXOInstanceEventSource) or per singleton class
// (VEXOGlobalEventSource).
#pragma once

#include "core/VEXOLuaObject.h"

class VEXOEventSource : public virtual VEXOLuaObject {
public:
					VEXOEventSource			();
					~VEXOEventSource		() override;

	// Pushes the listener and returns true; pushes nothing when there is none.
	bool			PushListener			( uint32_t eventID, VEXOLuaState& state );
	// The listener, then this object's userdata: the first argument of an
	// instance callback.
	bool			PushListenerAndSelf		( uint32_t eventID, VEXOLuaState& state );
	// listeners [ value at idx ] = value at idx + 1; nil removes the listener.
	void			SetListener				( lua_State* L, int idx );

protected:
	virtual void	AffirmListenerTable		( VEXOLuaState& state ) = 0;
	// False, and nothing pushed, when there is no table yet.
	virtual bool	PushListenerTable		( VEXOLuaState& state ) = 0;
};
