// VEXOLuaObject: virtual base of every engine object that scripts can see.
// It binds the object to a Lua userdata with a member table for the script's
// own fields and a private local table for the engine's Lua values, and it
// lives until both its strong references and its userdata are gone.
#pragma once

#include "core/VEXOLuaRef.h"
#include "core/VEXOLuaState.h"
#include "core/VEXOObject.h"

class VEXODeserializer;
class VEXOLuaClass;
class VEXOSerializer;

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

	//----------------------------------------------------------------//
					VEXOLuaObject		();
					~VEXOLuaObject		() override;

	// Creates the userdata with its member and local tables; leaves it on the stack.
	void			BindToLua			( VEXOLuaState& state );
	void			ClearLocal			( VEXOLuaLocal& local );
	void			GetRef				( VEXOLuaRef& ref );
	bool			IsBound				() const { return !this->mMemberTable.IsNil (); }
	bool			IsSingleton			();
	void			LuaRelease			( VEXOLuaObject* object );
	void			LuaRetain			( VEXOLuaObject* object );
	bool			PushLocal			( VEXOLuaState& state, VEXOLuaLocal& local );
	bool			PushLocalTable		( VEXOLuaState& state );
	VEXOScopedLuaState PushLuaUserdata	();
	void			PushLuaUserdata		( VEXOLuaState& state );
	bool			PushMemberTable		( VEXOLuaState& state );
	void			SetInterface		( VEXOLuaState& state, int idx );
	void			SetLocal			( VEXOLuaState& state, int idx, VEXOLuaLocal& local );
	void			SetMemberTable		( VEXOLuaState& state, int idx );

	// Lua-facing hooks
	virtual VEXOLuaClass* GetLuaClass	();
	// Fills the class table on top of the stack.
	virtual void	RegisterLuaClass	( VEXOLuaState& state );
	// Fills the interface table on top of the stack.
	virtual void	RegisterLuaFuncs	( VEXOLuaState& state );
	virtual void	SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer );
	virtual void	SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer );

	// Shared handlers
	static int		_alertMissingInstance	( lua_State* L );
	// Turns the engine userdata at idx into an empty shell that no longer
	// stands for any object.
	static void		DetachUserdataAt	( lua_State* L, int idx );
	static int		_gc					( lua_State* L );
	static int		_tostring			( lua_State* L );

protected:
	void			OnRelease			( uint32_t strongCount ) override;
	void			OnRetain			( uint32_t strongCount ) override;

private:
	friend class VEXOLuaClass;

	void			DetachUserdata		();
	void			PushUserdataBlock	( VEXOLuaState& state );

	static int		_getClass			( lua_State* L );
	static int		_getClassName		( lua_State* L );
	static int		_setInterface		( lua_State* L );

	VEXOLuaLocal	mContain;		// the table of retained objects' userdata
	VEXOLuaRef		mMemberTable;	// weak, strong for singletons
	VEXOLuaRef		mUserdata;		// weak; empty until bound
};

//----------------------------------------------------------------//
template < typename TYPE >
TYPE* VEXOLuaState::GetLuaObject ( int idx, bool verbose ) {

	VEXOLuaObject* object = this->GetLuaObjectBase ( idx );
	if ( !object ) return nullptr;
	TYPE* result = object->AsType < TYPE >();
	if ( !result && verbose ) {
		this->ReportBadCast ( idx, object->TypeName ());
	}
	return result;
}
