// VEXOLuaRegistration: registers an engine class with Lua through its class
// object, which becomes a global of the current context; the layers' start-up
// entry points list their classes with these, in the order scripts expect.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSingletonClass.h"
#include "core/VEXOLuaState.h"

//----------------------------------------------------------------//
template < typename TYPE >
void RegisterFactory ( VEXOLuaState& state ) {
	AffirmGlobal < VEXOLuaFactoryClass < TYPE > >()->RegisterLuaClass ( state );
}

//----------------------------------------------------------------//
template < typename TYPE >
void RegisterSingleton ( VEXOLuaState& state ) {
	AffirmGlobal < VEXOLuaSingletonClass < TYPE > >()->RegisterLuaClass ( state );
}
