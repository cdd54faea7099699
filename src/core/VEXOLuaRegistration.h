// VEXOLuaRegistration: registers engine classes with Lua through their class
// objects, which become globals of the current context. Each layer's start-up
// lists its own classes; the lists of the layers started together are
// composed into the one order scripts and the type ids see.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSingletonClass.h"
#include "core/VEXOLuaState.h"

#include <cstddef>
#include <cstdint>

class VEXOLuaClassQueue;

//================================================================//
// VEXOLuaClassRow
//================================================================//
// A class of a layer's list: its Lua name and the affirming of its class object.
struct VEXOLuaClassRow {
	const char*		mName;
	VEXOLuaClass*	( *mAffirm )();
	// Placed right behind this class of a layer below, not by its name.
	const char*		mAfter = nullptr;

	constexpr VEXOLuaClassRow After ( const char* name ) const {
		VEXOLuaClassRow row = *this;
		row.mAfter = name;
		return row;
	}
};

// A class with a binding block, which knows its kind.
#define VEXO_LUA_CLASS_ROW(TYPE) VEXOLuaClassRow { #TYPE, &TYPE::AffirmLuaClass }

//================================================================//
// VEXOLuaStartup
//================================================================//
// A layer's start-up of its classes, made on its start-up's stack. A layer
// starts the layers it stands on inside its own start-up; the classes they
// all add are registered when the outermost start-up ends, in one order:
// group by group, the lists merged by class name, each list keeping its own
// order, and a class with After right behind the class it names. A class
// already registered in the context is left as it is.
class VEXOLuaStartup {
public:

	enum {
		CLASSES,
		LATER_CLASSES,	// after every other class, in the lists' own order
		TOTAL_GROUPS,
	};

	//----------------------------------------------------------------//
					VEXOLuaStartup		();
					~VEXOLuaStartup		();

					VEXOLuaStartup		( const VEXOLuaStartup& ) = delete;
	VEXOLuaStartup&	operator=			( const VEXOLuaStartup& ) = delete;

	// The rows stay the caller's; a layer's lists are static.
	template < size_t SIZE >
	void			Add					( const VEXOLuaClassRow ( &rows )[ SIZE ], uint32_t group = CLASSES ) {
		this->Add ( rows, SIZE, group );
	}
	void			Add					( const VEXOLuaClassRow* rows, size_t count, uint32_t group );

private:
	VEXOLuaClassQueue*	mQueue;
};

//----------------------------------------------------------------//
// A creatable class registered on its own, in no layer's list: a test's
// or a fuzz target's.
template < typename TYPE >
void RegisterFactory ( VEXOLuaState& state ) {
	AffirmGlobal < VEXOLuaFactoryClass < TYPE > >()->RegisterLuaClass ( state );
}
