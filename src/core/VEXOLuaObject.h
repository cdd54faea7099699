// VEXOLuaObject: virtual base of every engine object that scripts can see.
// It binds the object to a Lua userdata that shares its class's metatable
// until the script stores a field on it or the engine a local: only then
// does it get a member table for the script's own fields and a private local
// table for the engine's Lua values. It lives until both its strong
// references and its userdata are gone.
#pragma once

#include "core/VEXOLuaRef.h"
#include "core/VEXOLuaState.h"
#include "core/VEXOObject.h"

class VEXODeserializer;
class VEXOLuaClass;
class VEXOSerializer;
enum class VEXOLuaKind;
template < typename TYPE, VEXOLuaKind KIND, typename... BASES > struct VEXOLuaBlock;

//================================================================//
// VEXOLuaLocal
//================================================================//
// The key of a Lua value that an object keeps in its local table. Only the
// owning object sets, pushes and clears it.
class VEXOLuaLocal {
public:
	bool			IsEmpty				() const { return this->mKey == LUA_NOREF; }

private:
	friend class VEXOLuaObject;

	int				mKey = LUA_NOREF;
};

//================================================================//
// VEXOLuaObject
//================================================================//
class VEXOLuaObject : public virtual VEXOObject {
public:
	// The declarations VEXO_LUA_BASE_CLASS makes for other classes; its
	// header cannot be included here.
	struct LuaBinding;
	const char*		TypeName			() const override;

	//----------------------------------------------------------------//
					VEXOLuaObject		();
					~VEXOLuaObject		() override;

	// Creates the userdata with its class's shared metatable; leaves it on the stack.
	void			BindToLua			( VEXOLuaState& state );
	void			ClearLocal			( VEXOLuaLocal& local );
	void			GetRef				( VEXOLuaRef& ref );
	// A singleton is bound by its member table, which it has without a userdata.
	bool			IsBound				() const { return !this->mUserdata.IsNil () || !this->mMemberTable.IsNil (); }
	bool			IsSingleton			();
	void			LuaRelease			( VEXOLuaObject* object );
	void			LuaRetain			( VEXOLuaObject* object );
	// The setter of a Lua-retained member: retains object, stores it, then
	// releases what the member held, so the member never names a released
	// object while the release runs.
	template < typename MEMBER, typename OBJECT >
	void			LuaReplace			( MEMBER*& member, OBJECT* object ) {
		if ( member == object ) return;
		this->LuaRetain ( object );
		MEMBER* old = member;
		member = object;
		this->LuaRelease ( old );
	}
	bool			PushLocal			( VEXOLuaState& state, VEXOLuaLocal& local );
	// The local table, or nil while the object has none.
	bool			PushLocalTable		( VEXOLuaState& state );
	VEXOScopedLuaState PushLuaUserdata	();
	void			PushLuaUserdata		( VEXOLuaState& state );
	// The member table, made for a bound object that has none yet.
	bool			PushMemberTable		( VEXOLuaState& state );
	void			SetInterface		( VEXOLuaState& state, int idx );
	void			SetLocal			( VEXOLuaState& state, int idx, VEXOLuaLocal& local );
	void			SetMemberTable		( VEXOLuaState& state, int idx );

	// Lua-facing hooks; a class's Lua face is its binding block (VEXOLuaBinding.h).
	virtual VEXOLuaClass* GetLuaClass	();
	virtual void	SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer );
	virtual void	SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer );

	// Turns the engine userdata at idx into an empty shell that no longer
	// stands for any object.
	static void		DetachUserdataAt	( lua_State* L, int idx );
	// The userdata at idx stops standing for its object: the object dies
	// unless it has strong references; one that has keeps its member and
	// local tables when keepTables is set (a collection), else loses them
	// too (a script deleting its Lua side).
	static void		ReleaseUserdataAt	( lua_State* L, int idx, bool keepTables );

protected:
	void			OnLastRelease		() override;

private:
	friend class VEXOLuaClass;
	// A block records its class's type (RTTIBase::SetType) for it.
	template < typename, VEXOLuaKind, typename... > friend struct VEXOLuaBlock;

	// Pushes the member table, giving the object its member and local tables
	// when it has none: the interface comes from the shared metatable it had.
	bool			AffirmMemberTable	( VEXOLuaState& state );
	void			DetachUserdata		();
	void			PushUserdataBlock	( VEXOLuaState& state );
	// Pushes the table of retained userdata, made first when make is set, or
	// nil; false for nil.
	bool			PushContain			( VEXOLuaState& state, bool make );
	// The userdata at idx lets go of the retained table; the object keeps it
	// when keep is set, else drops it.
	void			TakeContainFrom		( lua_State* L, int idx, bool keep );
	// The object takes the shared metatable at idx (an extended class's);
	// one with tables of its own takes the interface that metatable holds.
	void			SetClassMetatable	( VEXOLuaState& state, int idx );

	// Pushes the metatable that the objects of one class share, leading to
	// the interface table at idx.
	static void		PushClassMetatable	( VEXOLuaState& state, int idx );
	// Makes the table at idx a member table: its own index, its own
	// new-index, and the userdata's collect and text handlers.
	static void		SetMemberTableFields ( VEXOLuaState& state, int idx );

	// The table of retained objects' userdata is the userdata's environment,
	// so that holding a deck or a texture gives an object no member or local
	// table: one table, reachable from the userdata alone, which lets Lua
	// collect cycles of holds. Without a userdata (a singleton, or one whose
	// userdata was collected while the engine still holds it) the table is
	// held here, strongly, until a userdata takes it again.
	VEXOLuaRef		mKeptContain;
	bool			mContainInUserdata = false;
	VEXOLuaRef		mMemberTable;	// weak, strong for singletons and while no userdata holds it; empty while the object shares its class's metatable
	// Weak; empty until bound and again once the userdata lets go of the
	// object. Lua drops a userdata from weak tables before its "__gc" runs,
	// so it is read with PushValue: the key stands for the userdata until then.
	VEXOLuaRef		mUserdata;
};

//----------------------------------------------------------------//
template < typename TYPE >
TYPE* VEXOLuaState::GetLuaObject ( int idx, bool verbose ) {

	VEXOLuaObject* object = this->GetLuaObjectBase ( idx );
	if ( !object ) {
		// A userdata the engine did not make (a file handle), or one whose
		// object is gone, is no object of any class.
		if ( verbose && this->IsType ( idx, LUA_TUSERDATA )) {
			this->ReportBadCast ( idx, "userdata", typeid ( TYPE ));
		}
		return nullptr;
	}
	TYPE* result = object->AsType < TYPE >();
	if ( !result && verbose ) {
		this->ReportBadCast ( idx, object->TypeName (), typeid ( TYPE ));
	}
	return result;
}
