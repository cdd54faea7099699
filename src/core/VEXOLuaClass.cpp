// VEXOLuaClass: building class tables and interface tables, and the class
// protocol's "extend" for creatable and singleton classes.
#include "core/VEXOLuaClass.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaObject.h"

namespace {

// A class whose casts would fail for some of its ancestors says so once, when
// it is registered, rather than at each failed cast.
void CheckTypeRecord ( VEXOLuaObject& object ) {

	if ( !object.HasWholeTypeRecord ()) {
		VEXOPrint ( "WARNING: class %s has more bases or ancestors than a type record holds (%u); casts to the farthest fail\n",
			object.TypeName (), RTTIRecord::MAX_CASTS );
	}
}

} // namespace

//================================================================//
// VEXOLuaClass
//================================================================//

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
	prototype.VEXOLuaObject::RegisterLuaFuncs ( state );
	prototype.RegisterLuaFuncs ( state );
	this->mInterfaceTable.SetStrongRef ( L, -1 );
	int interfaceTable = lua_gettop ( L );

	lua_newtable ( L );
	this->RegisterClassFuncs ( state );
	prototype.RegisterLuaClass ( state );

	lua_pushvalue ( L, -1 );
	lua_pushvalue ( L, interfaceTable );
	lua_pushcclosure ( L, &VEXOLuaClass::_extendFactory, 2 );
	lua_setfield ( L, -2, "extend" );

	lua_pushvalue ( L, interfaceTable );
	VEXOLuaClass::PushConstantFunction ( state );
	lua_setfield ( L, -2, "getInterfaceTable" );

	this->mClassTable.SetStrongRef ( L, -1 );
	lua_setglobal ( L, this->mClassName );
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
// The singleton's global is a userdata whose metatable is the class table;
// the singleton also gets member and local tables of its own so that it can
// hold locals and retained objects.
void VEXOLuaClass::InitLuaSingletonClass ( VEXOLuaObject& singleton, VEXOLuaState& state ) {

	lua_State* L = state;
	this->mClassName = singleton.TypeName ();
	CheckTypeRecord ( singleton );

	singleton.PushUserdataBlock ( state );

	lua_newtable ( L );
	this->RegisterClassFuncs ( state );
	singleton.RegisterLuaClass ( state );

	lua_pushvalue ( L, -2 );
	lua_pushvalue ( L, -2 );
	lua_pushcclosure ( L, &VEXOLuaClass::_extendSingleton, 2 );
	lua_setfield ( L, -2, "extend" );

	this->mClassTable.SetStrongRef ( L, -1 );

	lua_pushvalue ( L, -1 );
	lua_setfield ( L, -2, "__index" );
	lua_pushvalue ( L, -1 );
	lua_setfield ( L, -2, "__newindex" );
	lua_setmetatable ( L, -2 );
	lua_setglobal ( L, this->mClassName );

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
	lua_pushcclosure ( state, &VEXOLuaClass::_returnUpvalue, 1 );
}

//----------------------------------------------------------------//
bool VEXOLuaClass::PushInterfaceTable ( VEXOLuaState& state ) {
	return this->mInterfaceTable.PushRef ( state );
}

//----------------------------------------------------------------//
VEXOLuaClass::VEXOLuaClass () {
	this->SetType < VEXOLuaClass, VEXOObject >( this );
}

//----------------------------------------------------------------//
VEXOLuaClass::~VEXOLuaClass () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// Class.extend ( name [, init ] ): defines the global class 'name' as a copy
// of this one; init ( interface, class, baseInterface, baseClass ) adds or
// overrides its methods and class functions.
int VEXOLuaClass::_extendFactory ( lua_State* L ) {

	VEXOLuaState state ( L );
	const char* name = state.GetValue < const char* >( 1, "" );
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

	lua_pushvalue ( L, interfaceTable );
	lua_getfield ( L, baseClass, "new" );
	lua_pushcclosure ( L, &VEXOLuaClass::_newExtended, 2 );
	lua_setfield ( L, classTable, "new" );

	lua_pushvalue ( L, classTable );
	lua_pushvalue ( L, interfaceTable );
	lua_pushcclosure ( L, &VEXOLuaClass::_extendFactory, 2 );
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
	return 0;
}

//----------------------------------------------------------------//
// Singleton.extend ( name [, init ] ): a new global userdata for the same
// singleton, with a copy of the class table; init ( class, baseClass ).
int VEXOLuaClass::_extendSingleton ( lua_State* L ) {

	VEXOLuaState state ( L );
	const char* name = state.GetValue < const char* >( 1, "" );
	const int baseUserdata = lua_upvalueindex ( 1 );
	const int baseClass = lua_upvalueindex ( 2 );

	VEXOLuaObject* singleton = state.GetLuaObjectBase ( baseUserdata );
	if ( !singleton ) return 0;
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
	lua_pushcclosure ( L, &VEXOLuaClass::_extendSingleton, 2 );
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
	return 0;
}

//----------------------------------------------------------------//
// The "new" of an extended class: the base class's "new", then the extended
// interface installed on the new object. Arguments are ignored.
int VEXOLuaClass::_newExtended ( lua_State* L ) {

	VEXOLuaState state ( L );
	const int interfaceTable = lua_upvalueindex ( 1 );
	const int baseNew = lua_upvalueindex ( 2 );

	if ( !lua_isfunction ( L, baseNew )) return 0;
	lua_pushvalue ( L, baseNew );
	if ( state.DebugCall ( 0, 1 ) != 0 ) return 0;

	VEXOLuaObject* object = state.GetLuaObjectBase ( -1 );
	if ( object ) {
		object->SetInterface ( state, interfaceTable );
	}
	return 1;
}

//----------------------------------------------------------------//
int VEXOLuaClass::_returnUpvalue ( lua_State* L ) {
	lua_pushvalue ( L, lua_upvalueindex ( 1 ));
	return 1;
}
