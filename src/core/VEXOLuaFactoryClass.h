// VEXOLuaFactoryClass: publishes a class whose instances scripts create with
// "new". One per class, affirmed as a global by the class's GetLuaClass.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaClass.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaRuntime.h"

template < typename TYPE >
class VEXOLuaFactoryClass : public VEXOLuaClass {
public:

	//----------------------------------------------------------------//
	VEXOLuaFactoryClass () {
		this->SetType < VEXOLuaFactoryClass < TYPE >, VEXOLuaClass >( this );
	}

	//----------------------------------------------------------------//
	RTTIRecord& GetInstanceRecord () override {
		return RTTIRecord::Get < TYPE >();
	}

	//----------------------------------------------------------------//
	// The class is built from a prototype that lives only for the registration.
	void RegisterLuaClass ( VEXOLuaState& state ) override {
		TYPE* prototype = new TYPE ();
		this->InitLuaFactoryClass ( *prototype, state );
		delete prototype;
	}

protected:

	//----------------------------------------------------------------//
	void RegisterClassFuncs ( VEXOLuaState& state ) override {
		lua_pushstring ( state, this->mClassName );
		VEXOLuaClass::PushConstantFunction ( state );
		lua_setfield ( state, -2, "getClassName" );
		lua_pushcfunction ( state, &VEXOLuaFactoryClass < TYPE >::_new );
		lua_setfield ( state, -2, "new" );
	}

private:

	//----------------------------------------------------------------//
	// Class.new (): arguments are ignored.
	static int _new ( lua_State* L ) {
		VEXOLuaState state ( L );
		TYPE* object = new TYPE ();
		object->BindToLua ( state );
		VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
		if ( runtime ) {
			runtime->SetObjectStackTrace ( object );
		}
		return 1;
	}
};
