// VEXOBox2DWorldItem: what bodies, fixtures and joints share: the world that
// made them, their place in its destroy queue and the unit conversion every
// physics class reads.
#pragma once

#include "core/VEXOLuaObject.h"

class VEXOBox2DWorld;

class VEXOBox2DWorldItem : public virtual VEXOLuaObject {
public:

	// The library asserts its numbers finite and runs on with NaN where
	// its asserts are compiled out: every method of a body, a fixture and a
	// joint refuses a number argument that is not finite.
	static constexpr bool LUA_FINITE_NUMBERS = true;

	//----------------------------------------------------------------//
					VEXOBox2DWorldItem	();
					~VEXOBox2DWorldItem	() override;

	// Destroys the bound library object through the world; only the world's
	// flush and the item's own destructor call it, never during a step.
	virtual void	Destroy				() = 0;
	// Not retained: null until the world makes the item and again once the
	// item has been destroyed.
	VEXOBox2DWorld*	GetWorld			() const { return this->mWorld; }
	// The world's units-to-meters, 1 without a world; read at every call.
	float			GetUnitsToMeters	() const;
	bool			IsDestroyScheduled	() const { return this->mDestroyScheduled; }

protected:
	// False, with the value logged under what names it, for a value below 0.
	static bool		IsNotNegative		( const char* what, float value, lua_State* L );

private:
	friend class VEXOBox2DWorld;

	VEXOBox2DWorld*		mWorld = nullptr;
	bool				mDestroyScheduled = false;	// set once, never cleared
	VEXOBox2DWorldItem*	mNextDestroy = nullptr;		// in the world's queue of the item's kind
};
