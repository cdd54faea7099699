// VEXOLuaRef: an engine object's handle on a Lua value, kept in the runtime's
// strong table (keeps the value alive) or weak table (lets Lua collect it).
// Copying hands the key over: the source is left empty.
#pragma once

struct lua_State;
class VEXOScopedLuaState;

class VEXOLuaRef {
public:
	VEXOLuaRef () = default;
	VEXOLuaRef ( VEXOLuaRef& other );
	VEXOLuaRef ( VEXOLuaRef&& other ) noexcept;
	VEXOLuaRef&		operator=			( VEXOLuaRef& other );
	VEXOLuaRef&		operator=			( VEXOLuaRef&& other ) noexcept;
	~VEXOLuaRef ();

	void			Clear				();
	bool			IsNil				() const { return this->mRef == EMPTY; }
	bool			IsWeak				() const { return this->mWeak; }
	// Pushes the value (nil when empty). A weak value that Lua collected
	// pushes nil, returns false and leaves the handle empty.
	bool			PushRef				( lua_State* L );
	// As PushRef, but the handle keeps its key when the value is gone, for a
	// holder that learns by other means when the value is really gone: Lua
	// drops a userdata from weak tables before its "__gc" runs.
	bool			PushValue			( lua_State* L ) const;
	// The value pushed on the runtime's main state.
	VEXOScopedLuaState PushRef			();
	// False, and the handle stays empty, when the value at idx is nil.
	bool			SetRef				( lua_State* L, int idx, bool weak );
	bool			SetStrongRef		( lua_State* L, int idx ) { return this->SetRef ( L, idx, false ); }
	bool			SetWeakRef			( lua_State* L, int idx ) { return this->SetRef ( L, idx, true ); }

private:
	static const int EMPTY = -2;

	void			Take				( VEXOLuaRef& other );

	int				mRef = EMPTY;
	bool			mOwnsRef = false;
	bool			mWeak = false;
};
