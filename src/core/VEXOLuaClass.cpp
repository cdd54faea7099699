// VEXOLuaClass: building class tables and interface tables, and the class
// protocol's "extend" for creatable and singleton classes.
#include "core/VEXOLuaClass.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaObject.h"

#include <mutex>
#include <unordered_map>

namespace {

// A class whose casts would fail for some of its ancestors says so once, when
// it is registered, rather than at each failed cast.
void CheckTypeRecord ( VEXOLuaObject& object ) {

	if ( !object.HasWholeTypeRecord ()) {
		VEXOPrint ( "WARNING: class %s has more bases or ancestors than a type record holds (%u); casts to the farthest fail\n",
			object.TypeName (), RTTIRecord::MAX_CASTS );
	}
}

//----------------------------------------------------------------//
// The registry's table of the engine's classes, by the names they are
// published under: "extend" would replace the engine's own class with a
// script's. Its start-up script's extensions join it until it is protected.
const char sEngineClasses = 0;
const char sEngineClassesProtected = 0;

//----------------------------------------------------------------//
// Pushes the registry's value under the key (nil when there is none).
void PushRegistryValue ( lua_State* L, const char& key ) {

	lua_pushlightuserdata ( L, const_cast < char* >( &key ));
	lua_rawget ( L, LUA_REGISTRYINDEX );
}

//----------------------------------------------------------------//
// Records the global name holds as the engine's class, while the table is
// not protected.
void AddEngineClass ( lua_State* L, const char* name ) {

	PushRegistryValue ( L, sEngineClassesProtected );
	bool protect = lua_toboolean ( L, -1 );
	lua_pop ( L, 1 );
	if ( protect ) return;

	PushRegistryValue ( L, sEngineClasses );
	if ( !lua_istable ( L, -1 )) {
		lua_pop ( L, 1 );
		lua_newtable ( L );
		lua_pushlightuserdata ( L, const_cast < char* >( &sEngineClasses ));
		lua_pushvalue ( L, -2 );
		lua_rawset ( L, LUA_REGISTRYINDEX );
	}
	lua_getglobal ( L, name );
	lua_setfield ( L, -2, name );
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
// The name "extend" is given at idx, or null, logged, when it is no name a
// script's class can take: none, or one whose global still holds one of the
// engine's classes (a script that sets that global itself may reuse it).
const char* ReadExtendName ( VEXOLuaState& state, int idx ) {

	lua_State* L = state;
	const char* name = state.GetValue < const char* >( idx, "" );
	if ( !name [ 0 ]) {
		VEXOLog ( L, VEXOLuaClass_ExtendRefused_SS, name, "a class needs a name, a string that is not empty" );
		return nullptr;
	}
	int top = lua_gettop ( L );
	PushRegistryValue ( L, sEngineClassesProtected );
	bool taken = false;
	if ( lua_toboolean ( L, -1 )) {
		PushRegistryValue ( L, sEngineClasses );
		if ( lua_istable ( L, -1 )) {
			lua_getfield ( L, -1, name );
			lua_getglobal ( L, name );
			taken = !lua_isnil ( L, -1 ) && lua_rawequal ( L, -1, -2 );
		}
	}
	lua_settop ( L, top );
	if ( taken ) {
		VEXOLog ( L, VEXOLuaClass_ExtendRefused_SS, name, "the engine's own class has that name; give the new class a name of its own" );
		return nullptr;
	}
	return name;
}

//----------------------------------------------------------------//
struct TableParts {
	VEXOLuaClass::TablePart		mClassTable;
	VEXOLuaClass::TablePart		mInterfaceTable;
};

typedef std::unordered_map < const RTTIRecord*, TableParts > PartsByRecord;

// A class's first object may be made on any thread.
std::mutex sPartsMutex;

PartsByRecord& GetPartsByRecord () {
	static PartsByRecord parts;
	return parts;
}

//----------------------------------------------------------------//
struct Registration {
	VEXOLuaState*	mState;
	bool			mClassTable;
};

//----------------------------------------------------------------//
// A part that leaves values behind would make the next one fill the wrong
// table, so the stack is put back after each.
void RegisterClass ( RTTIRecord& record, void*, void* context ) {

	Registration& registration = *static_cast < Registration* >( context );
	VEXOLuaClass::TablePart part = nullptr;
	{
		std::lock_guard < std::mutex > lock ( sPartsMutex );
		PartsByRecord& parts = GetPartsByRecord ();
		auto found = parts.find ( &record );
		if ( found != parts.end ()) {
			part = registration.mClassTable ? found->second.mClassTable : found->second.mInterfaceTable;
		}
	}
	if ( !part ) return;

	VEXOLuaState& state = *registration.mState;
	int top = state.GetTop ();
	part ( state );
	lua_settop ( state, top );
}

} // namespace

// The class protocol's functions and the wrapper of a singleton's class functions.
struct VEXOLuaClass::Handlers {

	//----------------------------------------------------------------//
	// Upvalues: the class function and the singleton. A colon call passes the
	// singleton's global (or an extension of it) first.
	static int _callSingletonFunction ( lua_State* L ) {

		VEXOLuaState state ( L );
		DropSingletonArgument ( state, static_cast < VEXOLuaObject* >( lua_touserdata ( L, lua_upvalueindex ( 2 ))));
		return lua_tocfunction ( L, lua_upvalueindex ( 1 ))( L );
	}

	//----------------------------------------------------------------//
	// Class.extend ( name [, init ] ): defines the global class 'name' as a copy
	// of this one; init ( interface, class, baseInterface, baseClass ) adds or
	// overrides its methods and class functions.
	static int _extendFactory ( lua_State* L ) {

		VEXOLuaState state ( L );
		const char* name = ReadExtendName ( state, 1 );
		if ( !name ) return 0;
		const int baseClass = lua_upvalueindex ( 1 );
		const int baseInterface = lua_upvalueindex ( 2 );

		state.CloneTable ( baseClass );
		int classTable = lua_gettop ( L );
		lua_pushstring ( L, name );
		VEXOLuaClass::PushConstantFunction ( state );
		lua_setfield ( L, classTable, "getClassName" );

		state.CloneTable ( baseInterface );
		int interfaceTable = lua_gettop ( L );
		lua_pushvalue ( L, classTable );
		VEXOLuaClass::PushConstantFunction ( state );
		lua_setfield ( L, interfaceTable, "getClass" );
		lua_pushstring ( L, name );
		VEXOLuaClass::PushConstantFunction ( state );
		lua_setfield ( L, interfaceTable, "getClassName" );

		VEXOLuaObject::PushClassMetatable ( state, interfaceTable );
		lua_getfield ( L, baseClass, "new" );
		lua_pushcclosure ( L, &_newExtended, 2 );
		lua_setfield ( L, classTable, "new" );

		lua_pushvalue ( L, classTable );
		lua_pushvalue ( L, interfaceTable );
		lua_pushcclosure ( L, &_extendFactory, 2 );
		lua_setfield ( L, classTable, "extend" );

		lua_pushvalue ( L, interfaceTable );
		VEXOLuaClass::PushConstantFunction ( state );
		lua_setfield ( L, classTable, "getInterfaceTable" );

		if ( lua_isfunction ( L, 2 )) {
			lua_pushvalue ( L, 2 );
			lua_pushvalue ( L, interfaceTable );
			lua_pushvalue ( L, classTable );
			lua_pushvalue ( L, baseInterface );
			lua_pushvalue ( L, baseClass );
			state.DebugCall ( 4, 0 );
		}

		lua_pushvalue ( L, classTable );
		lua_setglobal ( L, name );
		AddEngineClass ( L, name );
		return 0;
	}

	//----------------------------------------------------------------//
	// Singleton.extend ( name [, init ] ): a new global userdata for the same
	// singleton, with a copy of the class table; init ( class, baseClass ).
	static int _extendSingleton ( lua_State* L ) {

		VEXOLuaState state ( L );
		const int baseUserdata = lua_upvalueindex ( 1 );
		const int baseClass = lua_upvalueindex ( 2 );

		VEXOLuaObject* singleton = state.GetLuaObjectBase ( baseUserdata );
		if ( !singleton ) return 0;
		DropSingletonArgument ( state, singleton );
		const char* name = ReadExtendName ( state, 1 );
		if ( !name ) return 0;
		singleton->PushUserdataBlock ( state );
		int userdata = lua_gettop ( L );

		state.CloneTable ( baseClass );
		int classTable = lua_gettop ( L );
		lua_pushvalue ( L, classTable );
		lua_setfield ( L, classTable, "__index" );
		lua_pushvalue ( L, classTable );
		lua_setfield ( L, classTable, "__newindex" );
		lua_pushstring ( L, name );
		VEXOLuaClass::PushConstantFunction ( state );
		lua_setfield ( L, classTable, "getClassName" );
		lua_pushvalue ( L, userdata );
		lua_pushvalue ( L, classTable );
		lua_pushcclosure ( L, &_extendSingleton, 2 );
		lua_setfield ( L, classTable, "extend" );

		if ( lua_isfunction ( L, 2 )) {
			lua_pushvalue ( L, 2 );
			lua_pushvalue ( L, classTable );
			lua_pushvalue ( L, baseClass );
			state.DebugCall ( 2, 0 );
		}

		lua_pushvalue ( L, classTable );
		lua_setmetatable ( L, userdata );
		lua_pushvalue ( L, userdata );
		lua_setglobal ( L, name );
		AddEngineClass ( L, name );
		return 0;
	}

	//----------------------------------------------------------------//
	// The "new" of an extended class: the base class's "new", then the extended
	// class's object metatable given to the new object. Arguments are ignored.
	static int _newExtended ( lua_State* L ) {

		VEXOLuaState state ( L );
		const int objectMetatable = lua_upvalueindex ( 1 );
		const int baseNew = lua_upvalueindex ( 2 );

		if ( !lua_isfunction ( L, baseNew )) return 0;
		lua_pushvalue ( L, baseNew );
		if ( state.DebugCall ( 0, 1 ) != 0 ) return 0;

		VEXOLuaObject* object = state.GetLuaObjectBase ( -1 );
		if ( object ) {
			object->SetClassMetatable ( state, objectMetatable );
		}
		return 1;
	}

	//----------------------------------------------------------------//
	static int _returnUpvalue ( lua_State* L ) {
		lua_pushvalue ( L, lua_upvalueindex ( 1 ));
		return 1;
	}
};

//================================================================//
// VEXOLuaClass
//================================================================//

//----------------------------------------------------------------//
// A global the start-up script set to one of the classes (an alias such as
// VEXOThread) is the engine's under that name too, or "extend" would take it.
void VEXOLuaClass::ProtectEngineClassNames ( VEXOLuaState& state ) {

	lua_State* L = state;
	int top = lua_gettop ( L );
	PushRegistryValue ( L, sEngineClasses );
	if ( lua_istable ( L, -1 )) {
		int engineClasses = lua_gettop ( L );
		lua_newtable ( L );
		int isClass = lua_gettop ( L );
		lua_pushnil ( L );
		while ( lua_next ( L, engineClasses )) {
			lua_pushboolean ( L, 1 );
			lua_rawset ( L, isClass );
		}
		lua_newtable ( L );
		int aliases = lua_gettop ( L );
		lua_pushnil ( L );
		while ( lua_next ( L, LUA_GLOBALSINDEX )) {
			lua_pushvalue ( L, -1 );
			lua_rawget ( L, isClass );
			bool alias = lua_toboolean ( L, -1 ) && lua_type ( L, -3 ) == LUA_TSTRING;
			lua_pop ( L, 1 );
			if ( alias ) {
				lua_pushvalue ( L, -2 );
				lua_insert ( L, -2 );
				lua_rawset ( L, aliases );
			}
			else {
				lua_pop ( L, 1 );
			}
		}
		lua_pushnil ( L );
		while ( lua_next ( L, aliases )) {
			lua_pushvalue ( L, -2 );
			lua_insert ( L, -2 );
			lua_rawset ( L, engineClasses );
		}
	}
	lua_settop ( L, top );

	lua_pushlightuserdata ( state, const_cast < char* >( &sEngineClassesProtected ));
	lua_pushboolean ( state, 1 );
	lua_rawset ( state, LUA_REGISTRYINDEX );
}

//----------------------------------------------------------------//
VEXOLuaObject* VEXOLuaClass::GetSingleton () {
	return nullptr;
}

//----------------------------------------------------------------//
// The class table has no link to the interface table: instances do not see
// the class's constants, and the class table does not see instance methods.
void VEXOLuaClass::InitLuaFactoryClass ( VEXOLuaObject& prototype, VEXOLuaState& state ) {

	lua_State* L = state;
	this->mClassName = prototype.TypeName ();
	CheckTypeRecord ( prototype );

	lua_newtable ( L );
	RegisterClasses ( prototype, state, false );
	this->mInterfaceTable.SetStrongRef ( L, -1 );
	int interfaceTable = lua_gettop ( L );

	VEXOLuaObject::PushClassMetatable ( state, interfaceTable );
	this->mObjectMetatable.SetStrongRef ( L, -1 );
	lua_pop ( L, 1 );

	lua_newtable ( L );
	this->RegisterClassFuncs ( state );
	RegisterClasses ( prototype, state, true );

	lua_pushvalue ( L, -1 );
	lua_pushvalue ( L, interfaceTable );
	lua_pushcclosure ( L, &Handlers::_extendFactory, 2 );
	lua_setfield ( L, -2, "extend" );

	lua_pushvalue ( L, interfaceTable );
	VEXOLuaClass::PushConstantFunction ( state );
	lua_setfield ( L, -2, "getInterfaceTable" );

	this->mClassTable.SetStrongRef ( L, -1 );
	lua_setglobal ( L, this->mClassName );
	AddEngineClass ( L, this->mClassName );
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
// The singleton's global is a userdata whose metatable is the class table;
// the singleton also gets member and local tables of its own so that it can
// hold locals and retained objects. Every class function, "extend" too,
// takes the same arguments called with a dot or with a colon.
void VEXOLuaClass::InitLuaSingletonClass ( VEXOLuaObject& singleton, VEXOLuaState& state ) {

	lua_State* L = state;
	this->mClassName = singleton.TypeName ();
	CheckTypeRecord ( singleton );

	singleton.PushUserdataBlock ( state );

	lua_newtable ( L );
	int classTable = lua_gettop ( L );
	this->RegisterClassFuncs ( state );
	RegisterClasses ( singleton, state, true );

	lua_pushvalue ( L, -2 );
	lua_pushvalue ( L, -2 );
	lua_pushcclosure ( L, &Handlers::_extendSingleton, 2 );
	lua_setfield ( L, -2, "extend" );

	// Assigning to fields that exist is allowed while traversing.
	lua_pushnil ( L );
	while ( lua_next ( L, classTable )) {
		VEXOLuaClass::WrapSingletonFunction ( state, singleton );
		lua_pushvalue ( L, -2 );
		lua_insert ( L, -2 );
		lua_rawset ( L, classTable );
	}

	this->mClassTable.SetStrongRef ( L, -1 );

	lua_pushvalue ( L, -1 );
	lua_setfield ( L, -2, "__index" );
	lua_pushvalue ( L, -1 );
	lua_setfield ( L, -2, "__newindex" );
	lua_setmetatable ( L, -2 );
	lua_setglobal ( L, this->mClassName );
	AddEngineClass ( L, this->mClassName );

	lua_newtable ( L );
	lua_newtable ( L );
	lua_setmetatable ( L, -2 );
	singleton.mMemberTable.SetStrongRef ( L, -1 );
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
bool VEXOLuaClass::PushClassTable ( VEXOLuaState& state ) {
	return this->mClassTable.PushRef ( state );
}

//----------------------------------------------------------------//
void VEXOLuaClass::PushConstantFunction ( VEXOLuaState& state ) {
	lua_pushcclosure ( state, &Handlers::_returnUpvalue, 1 );
}

//----------------------------------------------------------------//
bool VEXOLuaClass::PushInterfaceTable ( VEXOLuaState& state ) {
	return this->mInterfaceTable.PushRef ( state );
}

//----------------------------------------------------------------//
bool VEXOLuaClass::PushObjectMetatable ( VEXOLuaState& state ) {
	return this->mObjectMetatable.PushRef ( state );
}

//----------------------------------------------------------------//
bool VEXOLuaClass::DropSingletonArgument ( VEXOLuaState& state, VEXOLuaObject* singleton ) {

	if ( !singleton || state.GetLuaObjectBase ( 1 ) != singleton ) return false;
	lua_remove ( state, 1 );
	return true;
}

//----------------------------------------------------------------//
void VEXOLuaClass::SetTableParts ( RTTIRecord& record, TablePart classTable, TablePart interfaceTable ) {

	if ( !classTable && !interfaceTable ) return;
	std::lock_guard < std::mutex > lock ( sPartsMutex );
	GetPartsByRecord ().emplace ( &record, TableParts { classTable, interfaceTable });
}

//----------------------------------------------------------------//
// The wrapper calls the function in its own frame, so a traceback shows one
// frame, not two; a closure would read the wrapper's upvalues there, and is
// left as it is (those that the class object makes drop the singleton
// themselves or ignore their arguments).
void VEXOLuaClass::WrapSingletonFunction ( VEXOLuaState& state, VEXOLuaObject& singleton ) {

	lua_State* L = state;
	if ( !lua_iscfunction ( L, -1 )) return;
	if ( lua_getupvalue ( L, -1, 1 )) {
		lua_pop ( L, 1 );
		return;
	}
	lua_pushlightuserdata ( L, &singleton );
	lua_pushcclosure ( L, &Handlers::_callSingletonFunction, 2 );
}

//----------------------------------------------------------------//
void VEXOLuaClass::RegisterClasses ( VEXOLuaObject& object, VEXOLuaState& state, bool classTable ) {

	Registration registration { &state, classTable };
	object.VisitClasses ( &RegisterClass, &registration );
}

//----------------------------------------------------------------//
VEXOLuaClass::VEXOLuaClass () {
	this->SetType < VEXOLuaClass, VEXOObject >( this );
}

//----------------------------------------------------------------//
VEXOLuaClass::~VEXOLuaClass () {
}
