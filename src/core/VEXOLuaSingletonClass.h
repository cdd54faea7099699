// VEXOLuaSingletonClass: publishes a context singleton to Lua. The Lua global
// of that name is a userdata whose metatable is the class table, so class
// functions and constants are reached with a dot; class functions may be
// called with a colon as well.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaClass.h"
#include "core/VEXOLuaObject.h"

template < typename TYPE >
class VEXOLuaSingletonClass : public VEXOLuaClass {
public:

	//----------------------------------------------------------------//
	VEXOLuaSingletonClass () {
		this->SetType < VEXOLuaSingletonClass < TYPE >, VEXOLuaClass >( this );
	}

	//----------------------------------------------------------------//
	VEXOLuaObject* GetSingleton () override {
		return AffirmGlobal < TYPE >();
	}

	//----------------------------------------------------------------//
	RTTIRecord& GetInstanceRecord () override {
		return RTTIRecord::Get < TYPE >();
	}

	//----------------------------------------------------------------//
	void RegisterLuaClass ( VEXOLuaState& state ) override {
		TYPE* singleton = AffirmGlobal < TYPE >();
		if ( singleton ) {
			this->InitLuaSingletonClass ( *singleton, state );
		}
	}

protected:

	//----------------------------------------------------------------//
	void RegisterClassFuncs ( VEXOLuaState& state ) override {
		lua_pushstring ( state, this->mClassName );
		VEXOLuaClass::PushConstantFunction ( state );
		lua_setfield ( state, -2, "getClassName" );
	}
};
