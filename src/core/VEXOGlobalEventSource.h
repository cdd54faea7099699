// VEXOGlobalEventSource: an event source for a singleton class, whose one
// listener table lives as long as the singleton. Each such singleton lists
// GetListenerRow < T >() and SetListenerRow < T >() in its block.
#pragma once

#include "core/VEXOEventSource.h"
#include "core/VEXOGlobals.h"
#include "core/VEXOLuaBinding.h"

class VEXOGlobalEventSource : public virtual VEXOEventSource {
	VEXO_LUA_BASE_CLASS
public:
					VEXOGlobalEventSource		();
					~VEXOGlobalEventSource		() override;

	// The singleton TYPE's class functions "getListener" ( eventID ) and
	// "setListener" ( eventID, function or nil ).
	template < typename TYPE >
	static constexpr VEXOLuaRow	GetListenerRow		();
	template < typename TYPE >
	static constexpr VEXOLuaRow	SetListenerRow		();

protected:
	void			AffirmListenerTable			( VEXOLuaState& state ) override;
	bool			PushListenerTable			( VEXOLuaState& state ) override;

private:
	VEXOLuaRef		mListenerTable;

	// The calls the rows make, given the context's singleton (or null).
	static int		GetListenerOf				( lua_State* L, VEXOGlobalEventSource* global );
	static int		SetListenerOf				( lua_State* L, VEXOGlobalEventSource* global );

	// A row whose function calls CALL with the context's TYPE.
	template < typename TYPE, int ( *CALL )( lua_State*, VEXOGlobalEventSource* ) >
	static constexpr VEXOLuaRow	ListenerRow			( const char* name );
};

//----------------------------------------------------------------//
template < typename TYPE >
constexpr VEXOLuaRow VEXOGlobalEventSource::GetListenerRow () {
	return ListenerRow < TYPE, &GetListenerOf >( "getListener" );
}

//----------------------------------------------------------------//
template < typename TYPE, int ( *CALL )( lua_State*, VEXOGlobalEventSource* ) >
constexpr VEXOLuaRow VEXOGlobalEventSource::ListenerRow ( const char* name ) {

	VEXOLuaRow row;
	row.mName = name;
	row.mFunction = []( lua_State* L ) { return CALL ( L, GetGlobal < TYPE >()); };
	return row;
}

//----------------------------------------------------------------//
template < typename TYPE >
constexpr VEXOLuaRow VEXOGlobalEventSource::SetListenerRow () {
	return ListenerRow < TYPE, &SetListenerOf >( "setListener" );
}
