// VEXOLuaObject: binding to Lua, locals, Lua-side retains and the lifetime
// rule shared by reference counts and the userdata.
#include "core/VEXOLog.h"
#include "core/VEXOLuaObject.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaClass.h"
#include "core/VEXOLuaHold.h"
#include "core/VEXOLuaRuntime.h"

namespace {

const char* const SEPARATOR = "----------------------------------------------------------------\n";

} // namespace

//================================================================//
// Lua
//================================================================//

// The metamethods of every engine userdata and the methods every object has.
VEXO_LUA_BASE ( VEXOLuaObject, VEXOObject ) {

	//----------------------------------------------------------------//
	// Every access to a destroyed object's userdata: reads give nil, writes are dropped.
	static int _alertMissingInstance ( lua_State* L ) {

		VEXOLuaState state ( L );
		FILE* file = VEXOErrorFile ( stdout );
		fputs ( SEPARATOR, file );
		fputs ( "ERROR: Attempt to access missing object instance.\n", file );
		state.PrintStackTrace ( file, 0 );
		fputs ( "\n", file );
		return 0;
	}

	//----------------------------------------------------------------//
	// "__gc" of the userdata. An object that still has strong references
	// survives without a userdata; OnLastRelease frees it later. Until then it
	// keeps its member table: what it holds for Lua there (the script's fields,
	// its callbacks and retained objects in the local table) is still in use,
	// and a later push gives it back to the new userdata.
	static int _gc ( lua_State* L ) {

		ReleaseUserdataAt ( L, 1, true );
		return 0;
	}

	//----------------------------------------------------------------//
	// object:getClass ()
	static int _getClass ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaObject* object = state.GetLuaObjectBase ( 1 );
		if ( !object ) return 0;
		VEXOLuaClass* luaClass = object->GetLuaClass ();
		if ( !luaClass ) return 0;
		luaClass->PushClassTable ( state );
		return 1;
	}

	//----------------------------------------------------------------//
	// object:getClassName ()
	static int _getClassName ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaObject* object = state.GetLuaObjectBase ( 1 );
		if ( !object ) return 0;
		lua_pushstring ( L, object->TypeName ());
		return 1;
	}

	//----------------------------------------------------------------//
	// "__newindex" of an object without tables of its own: its first field
	// write makes them. Storing nil stores nothing, so it makes none.
	static int _newindex ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaObject* object = state.GetLuaObjectBase ( 1 );
		if ( !object || lua_isnil ( L, 3 )) return 0;
		if ( object->AffirmMemberTable ( state )) {
			lua_pushvalue ( L, 2 );
			lua_pushvalue ( L, 3 );
			lua_rawset ( L, -3 );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// object:setInterface ( interfaceTable )
	static int _setInterface ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLuaObject, "U" )

		self->SetInterface ( state, 2 );
		return 0;
	}

	//----------------------------------------------------------------//
	// "__tostring": the address and the class name, as the object's own
	// getClassName gives it (so an extended class shows its own name).
	static int _tostring ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaObject* object = state.GetLuaObjectBase ( 1 );
		if ( !object ) return 0;

		const char* name = object->TypeName ();
		lua_getfield ( L, 1, "getClassName" );
		if ( lua_isfunction ( L, -1 )) {
			lua_pushvalue ( L, 1 );
			if ( state.DebugCall ( 1, 1 ) == 0 && lua_type ( L, -1 ) == LUA_TSTRING ) {
				name = lua_tostring ( L, -1 );
			}
		}
		lua_pushfstring ( L, "%p <%s>", ( void* )object, name );
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getClass", _getClass ),
		Handler ( "getClassName", _getClassName ),
		Handler ( "setInterface", _setInterface ),
	};
};

//================================================================//
// VEXOLuaObject
//================================================================//

//----------------------------------------------------------------//
// An object starts as its userdata U alone, sharing the metatable of its
// class: "__index" the interface table I, "__newindex" the handler that
// gives it tables of its own on its first field write. From then on (or from
// its first local) U -> M (member table, U's metatable) -> P (local table,
// M's metatable) -> I (P's metatable and index). Scripts read and write M;
// locals sit in P under integer keys, out of the scripts' reach. What the
// object retains is none of these: it sits in U's environment (PushContain).
bool VEXOLuaObject::AffirmMemberTable ( VEXOLuaState& state ) {

	lua_State* L = state;
	if ( this->mMemberTable.PushRef ( L )) return true;
	lua_pop ( L, 1 );
	if ( !this->mUserdata.PushValue ( L )) return false;
	int userdata = lua_gettop ( L );

	lua_newtable ( L );
	int localTable = lua_gettop ( L );
	if ( lua_getmetatable ( L, userdata )) {
		lua_pushliteral ( L, "__index" );
		lua_rawget ( L, -2 );
		if ( lua_istable ( L, -1 )) {
			lua_pushvalue ( L, -1 );
			lua_setmetatable ( L, localTable );
			lua_setfield ( L, localTable, "__index" );
		}
		else {
			lua_pop ( L, 1 );
		}
		lua_pop ( L, 1 );
	}

	lua_newtable ( L );
	SetMemberTableFields ( state, -1 );
	lua_pushvalue ( L, localTable );
	lua_setmetatable ( L, -2 );
	lua_pushvalue ( L, -1 );
	lua_setmetatable ( L, userdata );
	this->mMemberTable.SetRef ( L, -1, !this->IsSingleton ());

	lua_replace ( L, userdata );
	lua_settop ( L, userdata );
	return true;
}

//----------------------------------------------------------------//
void VEXOLuaObject::BindToLua ( VEXOLuaState& state ) {

	lua_State* L = state;

	this->PushUserdataBlock ( state );
	this->mUserdata.SetWeakRef ( L, -1 );
	if ( this->mKeptContain.PushRef ( L )) {
		lua_setfenv ( L, -2 );
		this->mKeptContain.Clear ();
		this->mContainInUserdata = true;
	}
	else {
		lua_pop ( L, 1 );
	}

	// Tables that outlived the last userdata (see _gc) go on with this one,
	// which holds them from now on.
	if ( this->mMemberTable.PushRef ( L )) {
		this->mMemberTable.SetRef ( L, -1, !this->IsSingleton ());
		lua_setmetatable ( L, -2 );
		return;
	}
	lua_pop ( L, 1 );

	VEXOLuaClass* luaClass = this->GetLuaClass ();
	if ( luaClass ) {
		if ( luaClass->PushObjectMetatable ( state )) {
			lua_setmetatable ( L, -2 );
			return;
		}
		lua_pop ( L, 1 );
	}
	// Without a class metatable (no class, or a singleton's) nothing would
	// collect the object: it gets its tables, and so "__gc", at once.
	this->AffirmMemberTable ( state );
	lua_setmetatable ( L, -2 );
}

//----------------------------------------------------------------//
void VEXOLuaObject::ClearLocal ( VEXOLuaLocal& local ) {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !local.IsEmpty () && runtime && !this->mMemberTable.IsNil ()) {
		VEXOScopedLuaState state = runtime->State ();
		if ( this->PushLocalTable ( state )) {
			luaL_unref ( state, -1, local.mKey );
		}
	}
	local.mKey = LUA_NOREF;
}

//----------------------------------------------------------------//
void VEXOLuaObject::DetachUserdata () {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !runtime || this->mUserdata.IsNil ()) return;

	VEXOScopedLuaState state = runtime->State ();
	if ( this->mUserdata.PushValue ( state )) {
		DetachUserdataAt ( state, -1 );
	}
	this->mUserdata.Clear ();
}

//----------------------------------------------------------------//
// The userdata is left behind as an empty shell: its pointer is cleared and
// every access prints the missing-instance alert instead of reaching freed
// memory.
void VEXOLuaObject::DetachUserdataAt ( lua_State* L, int idx ) {

	idx = VEXOLuaState ( L ).AbsIndex ( idx );
	static_cast < VEXOLuaUserdata* >( lua_touserdata ( L, idx ))->mObject = nullptr;
	// Nor does the shell hold what the object retained.
	lua_pushvalue ( L, LUA_GLOBALSINDEX );
	lua_setfenv ( L, idx );
	lua_newtable ( L );
	lua_pushcfunction ( L, &LuaBinding::_alertMissingInstance );
	lua_setfield ( L, -2, "__index" );
	lua_pushcfunction ( L, &LuaBinding::_alertMissingInstance );
	lua_setfield ( L, -2, "__newindex" );
	lua_pushcfunction ( L, &LuaBinding::_alertMissingInstance );
	lua_setfield ( L, -2, "__tostring" );
	lua_setmetatable ( L, idx );
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXOLuaObject::GetLuaClass () {
	return nullptr;
}

//----------------------------------------------------------------//
void VEXOLuaObject::GetRef ( VEXOLuaRef& ref ) {
	VEXOScopedLuaState state = this->PushLuaUserdata ();
	ref.SetStrongRef ( state, -1 );
}

//----------------------------------------------------------------//
bool VEXOLuaObject::IsSingleton () {
	VEXOLuaClass* luaClass = this->GetLuaClass ();
	return luaClass && luaClass->GetSingleton ();
}

//----------------------------------------------------------------//
void VEXOLuaObject::LuaRelease ( VEXOLuaObject* object ) {

	if ( !object ) return;

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if (( this->mContainInUserdata || !this->mKeptContain.IsNil ()) && runtime ) {
		VEXOScopedLuaState state = runtime->State ();
		lua_State* L = state;
		if ( this->PushContain ( state, false )) {
			if ( object->mUserdata.PushValue ( L )) {
				lua_pushnil ( L );
				lua_rawset ( L, -3 );
			}
		}
	}
	// May destroy the object.
	object->Release ();
}

//----------------------------------------------------------------//
// Mirrors an engine-side reference in Lua, so the collector sees that this
// object's userdata keeps the other's alive.
void VEXOLuaObject::LuaRetain ( VEXOLuaObject* object ) {

	if ( !object ) return;
	object->Retain ();

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !runtime || !this->IsBound ()) return;

	VEXOScopedLuaState state = runtime->State ();
	lua_State* L = state;

	if ( !this->PushContain ( state, true )) return;
	object->PushLuaUserdata ( state );
	lua_pushvalue ( L, -1 );
	lua_rawset ( L, -3 );
}

//----------------------------------------------------------------//
// An object lives while it has strong references or a userdata; whichever
// goes last destroys it, unless the engine is still inside it (VEXOLuaHold).
// A userdata that awaits its "__gc" still points here, so it counts until
// that runs, in whatever order a collection's finalizers come.
void VEXOLuaObject::OnLastRelease () {
	if ( this->mUserdata.IsNil () && !VEXOLuaHold::Keep ( *this )) {
		this->Free ();
	}
}

//----------------------------------------------------------------//
bool VEXOLuaObject::PushContain ( VEXOLuaState& state, bool make ) {

	lua_State* L = state;
	if ( this->mUserdata.PushValue ( L )) {
		if ( this->mContainInUserdata ) {
			lua_getfenv ( L, -1 );
			lua_remove ( L, -2 );
			return true;
		}
		if ( make ) {
			lua_newtable ( L );
			lua_pushvalue ( L, -1 );
			lua_setfenv ( L, -3 );
			lua_remove ( L, -2 );
			this->mContainInUserdata = true;
			return true;
		}
		lua_pop ( L, 1 );
		lua_pushnil ( L );
		return false;
	}
	lua_pop ( L, 1 );
	// No userdata to hold it (a singleton's, or one that awaits collection).
	if ( this->mKeptContain.PushRef ( L ) || !make ) return !lua_isnil ( L, -1 );
	lua_pop ( L, 1 );
	lua_newtable ( L );
	if ( !this->mKeptContain.SetStrongRef ( L, -1 )) {
		lua_pop ( L, 1 );
		lua_pushnil ( L );
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOLuaObject::PushLocal ( VEXOLuaState& state, VEXOLuaLocal& local ) {

	lua_State* L = state;
	if ( local.IsEmpty ()) {
		lua_pushnil ( L );
		return false;
	}
	if ( !this->PushLocalTable ( state )) return false;
	lua_rawgeti ( L, -1, local.mKey );
	lua_remove ( L, -2 );
	return true;
}

//----------------------------------------------------------------//
// Pushes one value either way: the local table, or nil.
bool VEXOLuaObject::PushLocalTable ( VEXOLuaState& state ) {

	lua_State* L = state;
	if ( !this->mMemberTable.PushRef ( L )) return false;
	if ( lua_getmetatable ( L, -1 )) {
		lua_remove ( L, -2 );
		return true;
	}
	lua_pop ( L, 1 );
	lua_pushnil ( L );
	return false;
}

//----------------------------------------------------------------//
VEXOScopedLuaState VEXOLuaObject::PushLuaUserdata () {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	VEXOScopedLuaState state = runtime->State ();
	this->PushLuaUserdata ( state );
	return state;
}

//----------------------------------------------------------------//
void VEXOLuaObject::PushLuaUserdata ( VEXOLuaState& state ) {

	lua_State* L = state;
	bool hadUserdata = !this->mUserdata.IsNil ();
	if ( this->mUserdata.PushValue ( L )) return;
	lua_pop ( L, 1 );

	if ( hadUserdata ) {
		// The old userdata is gone from the weak table but its collection has
		// not run yet. Run it now, holding the object so that the collection
		// does not destroy it, before the object gets a new userdata.
		fprintf ( stdout, "Attempt to access VEXOLuaObject userdata tagged for garbage collection; running a full cycle of GC prior to reallocation.\n" );
		this->Retain ();
		VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
		if ( runtime ) {
			runtime->ForceGarbageCollection ();
		}
		this->BindToLua ( state );
		this->Release ();
		return;
	}
	this->BindToLua ( state );
}

//----------------------------------------------------------------//
void VEXOLuaObject::PushClassMetatable ( VEXOLuaState& state, int idx ) {

	lua_State* L = state;
	idx = state.AbsIndex ( idx );
	lua_createtable ( L, 0, 4 );
	lua_pushvalue ( L, idx );
	lua_setfield ( L, -2, "__index" );
	lua_pushcfunction ( L, &LuaBinding::_newindex );
	lua_setfield ( L, -2, "__newindex" );
	lua_pushcfunction ( L, &LuaBinding::_gc );
	lua_setfield ( L, -2, "__gc" );
	lua_pushcfunction ( L, &LuaBinding::_tostring );
	lua_setfield ( L, -2, "__tostring" );
}

//----------------------------------------------------------------//
bool VEXOLuaObject::PushMemberTable ( VEXOLuaState& state ) {
	return this->AffirmMemberTable ( state );
}

//----------------------------------------------------------------//
void VEXOLuaObject::PushUserdataBlock ( VEXOLuaState& state ) {
	VEXOLuaUserdata* userdata = static_cast < VEXOLuaUserdata* >( lua_newuserdata ( state, sizeof ( VEXOLuaUserdata )));
	userdata->mObject = this;
	userdata->mTag = VEXOLuaUserdata::TAG;
}

//----------------------------------------------------------------//
// Kept tables are held strongly until a new userdata holds them again.
void VEXOLuaObject::ReleaseUserdataAt ( lua_State* L, int idx, bool keepTables ) {

	VEXOLuaState state ( L );
	idx = state.AbsIndex ( idx );
	VEXOLuaObject* object = state.GetLuaObjectBase ( idx );
	if ( !object ) return;

	// The kept tables may hold this very userdata: it must no longer reach
	// an object that can die before it.
	static_cast < VEXOLuaUserdata* >( lua_touserdata ( L, idx ))->mObject = nullptr;

	uint32_t strongCount = object->GetRefCount ();
	object->mUserdata.Clear ();

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( runtime ) {
		runtime->ClearObjectStackTrace ( object );
	}
	bool keep = strongCount && keepTables;
	object->TakeContainFrom ( L, idx, keep );
	if ( keep ) {
		if ( object->mMemberTable.IsWeak ()) {
			if ( object->mMemberTable.PushRef ( L )) {
				object->mMemberTable.SetStrongRef ( L, -1 );
			}
			lua_pop ( L, 1 );
		}
	}
	else {
		object->mMemberTable.Clear ();
	}
	// Nothing else counted holds it: it goes now, or, held by a walk alone
	// (a queued node), once the walk lets it go, or, when the engine is
	// inside it, once the engine is done with it.
	if ( !object->HasStrongRefs () && !VEXOLuaHold::Keep ( *object )) {
		object->Free ();
	}
}

//----------------------------------------------------------------//
void VEXOLuaObject::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {
}

//----------------------------------------------------------------//
void VEXOLuaObject::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {
}

//----------------------------------------------------------------//
// From then on this object's methods come from that table; its own member
// fields still come first.
void VEXOLuaObject::SetInterface ( VEXOLuaState& state, int idx ) {

	lua_State* L = state;
	idx = state.AbsIndex ( idx );
	if ( !lua_istable ( L, idx )) return;

	if ( this->AffirmMemberTable ( state ) && lua_getmetatable ( L, -1 )) {
		lua_pushvalue ( L, idx );
		lua_setmetatable ( L, -2 );
		lua_pushvalue ( L, idx );
		lua_setfield ( L, -2, "__index" );
		lua_pop ( L, 1 );
	}
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
void VEXOLuaObject::SetClassMetatable ( VEXOLuaState& state, int idx ) {

	lua_State* L = state;
	idx = state.AbsIndex ( idx );
	if ( !lua_istable ( L, idx )) return;

	if ( this->mMemberTable.IsNil ()) {
		if ( this->mUserdata.PushValue ( L )) {
			lua_pushvalue ( L, idx );
			lua_setmetatable ( L, -2 );
		}
		lua_pop ( L, 1 );
		return;
	}
	lua_getfield ( L, idx, "__index" );
	this->SetInterface ( state, -1 );
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
void VEXOLuaObject::SetLocal ( VEXOLuaState& state, int idx, VEXOLuaLocal& local ) {

	lua_State* L = state;
	idx = state.AbsIndex ( idx );

	if ( this->AffirmMemberTable ( state ) && lua_getmetatable ( L, -1 )) {
		if ( !local.IsEmpty ()) {
			luaL_unref ( L, -1, local.mKey );
		}
		lua_pushvalue ( L, idx );
		local.mKey = luaL_ref ( L, -2 );
		lua_pop ( L, 1 );
	}
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
// Used by the deserializer: the table at idx takes over as the member table;
// the old member fields are not copied.
void VEXOLuaObject::SetMemberTable ( VEXOLuaState& state, int idx ) {

	lua_State* L = state;
	idx = state.AbsIndex ( idx );
	if ( !lua_istable ( L, idx )) return;

	SetMemberTableFields ( state, idx );

	// The local table is made first, so it exists to be taken over.
	if ( this->AffirmMemberTable ( state ) && lua_getmetatable ( L, -1 )) {
		lua_setmetatable ( L, idx );
	}
	lua_pop ( L, 1 );

	if ( this->mUserdata.PushValue ( L )) {
		lua_pushvalue ( L, idx );
		lua_setmetatable ( L, -2 );
	}
	lua_pop ( L, 1 );

	// A singleton's member table has no userdata holding it, and through its
	// local table it holds what the engine runs (the action tree's root).
	this->mMemberTable.SetRef ( L, idx, !this->IsSingleton ());
}

//----------------------------------------------------------------//
void VEXOLuaObject::SetMemberTableFields ( VEXOLuaState& state, int idx ) {

	lua_State* L = state;
	idx = state.AbsIndex ( idx );
	lua_pushvalue ( L, idx );
	lua_setfield ( L, idx, "__index" );
	lua_pushvalue ( L, idx );
	lua_setfield ( L, idx, "__newindex" );
	lua_pushcfunction ( L, &LuaBinding::_gc );
	lua_setfield ( L, idx, "__gc" );
	lua_pushcfunction ( L, &LuaBinding::_tostring );
	lua_setfield ( L, idx, "__tostring" );
}

//----------------------------------------------------------------//
// A table retained while the userdata was on its way out (its weak entry
// gone, its "__gc" not yet run) is kept already: the userdata's entries join it.
void VEXOLuaObject::TakeContainFrom ( lua_State* L, int idx, bool keep ) {

	if ( !this->mContainInUserdata ) {
		if ( !keep ) {
			this->mKeptContain.Clear ();
		}
		return;
	}
	this->mContainInUserdata = false;
	lua_getfenv ( L, idx );
	int contain = lua_gettop ( L );
	lua_pushvalue ( L, LUA_GLOBALSINDEX );
	lua_setfenv ( L, idx );
	if ( !keep ) {
		this->mKeptContain.Clear ();
	}
	else if ( this->mKeptContain.PushRef ( L )) {
		for ( lua_pushnil ( L ); lua_next ( L, contain ); ) {
			lua_pushvalue ( L, -2 );
			lua_insert ( L, -2 );
			lua_rawset ( L, -4 );
		}
		lua_pop ( L, 1 );
	}
	else {
		lua_pop ( L, 1 );
		this->mKeptContain.SetStrongRef ( L, contain );
	}
	lua_settop ( L, contain - 1 );
}

//----------------------------------------------------------------//
VEXOLuaObject::VEXOLuaObject () {

	LuaBinding::SetType ( this );

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( runtime ) {
		runtime->RegisterObject ( *this );
	}
}

//----------------------------------------------------------------//
VEXOLuaObject::~VEXOLuaObject () {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( runtime ) {
		runtime->ClearObjectStackTrace ( this );
		this->DetachUserdata ();
		runtime->DeregisterObject ( *this );
	}
	this->mUserdata.Clear ();
	this->mMemberTable.Clear ();
	this->mKeptContain.Clear ();
}
