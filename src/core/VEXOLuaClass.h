// VEXOLuaClass: the object that publishes one engine class to Lua, a global
// of the context. It owns the class table scripts call ("new", "extend",
// constants) and, for creatable classes, the interface table that holds the
// instance methods and the metatable the class's objects share. Both tables
// are filled by walking the class's type record, each base before the
// classes derived from it.
#pragma once

#include "core/VEXOLuaRef.h"
#include "core/VEXOLuaState.h"
#include "core/VEXOObject.h"

class VEXOLuaObject;

class VEXOLuaClass : public virtual VEXOObject {
public:
	// One class's own part of its class table or of its interface table,
	// filling the table on top of the stack.
	typedef void	( *TablePart )		( VEXOLuaState& state );

					VEXOLuaClass		();
					~VEXOLuaClass		() override;

	const char*		GetClassName		() const { return this->mClassName; }
	// The type record of the class's objects, complete once the class is registered.
	virtual RTTIRecord&	GetInstanceRecord	() = 0;
	// The affirmed singleton, or null for a creatable class.
	virtual VEXOLuaObject* GetSingleton	();
	bool			PushClassTable		( VEXOLuaState& state );
	bool			PushInterfaceTable	( VEXOLuaState& state );
	// The metatable of the class's objects that have no fields of their own.
	bool			PushObjectMetatable	( VEXOLuaState& state );
	// Builds the class and publishes it as a Lua global under its class name.
	virtual void	RegisterLuaClass	( VEXOLuaState& state ) = 0;

	// A colon call of a singleton's class function passes the singleton (its
	// global or an extension of it) first: dropped, a colon call and a dot
	// call see the same arguments. True when it was there.
	static bool		DropSingletonArgument	( VEXOLuaState& state, VEXOLuaObject* singleton );
	// From now on "extend" refuses the name of an engine class (registered,
	// or made by the engine's start-up script) while its global still holds
	// that class, which a script's would replace; until then an extension
	// may take such a name, and joins them.
	static void		ProtectEngineClassNames	( VEXOLuaState& state );
	// A binding block states its class's parts when the class's first object
	// is made; a class without them adds nothing of its own. Null for a
	// table the class adds nothing to.
	static void		SetTableParts		( RTTIRecord& record, TablePart classTable, TablePart interfaceTable );

protected:
	void			InitLuaFactoryClass		( VEXOLuaObject& prototype, VEXOLuaState& state );
	void			InitLuaSingletonClass	( VEXOLuaObject& singleton, VEXOLuaState& state );
	// Fills the class table on top of the stack with the class protocol.
	virtual void	RegisterClassFuncs	( VEXOLuaState& state ) = 0;
	// Pushes a function that returns the value on top of the stack, which it replaces.
	static void		PushConstantFunction	( VEXOLuaState& state );

	const char*		mClassName = "";

private:
	// Replaces the C function on top of the stack by one that drops a
	// leading singleton argument before it runs.
	static void		WrapSingletonFunction	( VEXOLuaState& state, VEXOLuaObject& singleton );
	// Adds each class's own part to the table on top of the stack.
	static void		RegisterClasses		( VEXOLuaObject& object, VEXOLuaState& state, bool classTable );

	struct Handlers;

	VEXOLuaRef		mClassTable;
	VEXOLuaRef		mInterfaceTable;
	VEXOLuaRef		mObjectMetatable;
};
