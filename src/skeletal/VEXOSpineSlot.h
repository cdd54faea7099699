// VEXOSpineSlot: one slot of a skeleton instance as a colour node. Its
// colour attributes read and write the slot's colour, which the node
// follows; locked, the node's own colour drives the slot instead. Handed
// out by VEXOSpineSkeleton, which binds it; unbound it is a plain colour.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOColor.h"

struct spSlot;

class VEXOSpineSlot : public VEXOColor {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOSpineSlot		();
					~VEXOSpineSlot		() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	// Locked, the node's own colour drives the slot; it starts from the
	// slot's colour.
	void			LockColor			( bool locked );
	void			SetSlot				( spSlot* slot );

protected:
	void			OnNodeUpdate		() override;

private:
	spSlot*			mSlot = nullptr;
	bool			mColorLocked = false;
};
