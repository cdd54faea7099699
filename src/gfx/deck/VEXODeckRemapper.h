// VEXODeckRemapper: a node that replaces a range of deck item numbers with
// other indices. Its table entries are attributes (the attribute id is the
// item number), so curves and other nodes can animate which item a prop
// draws while the prop's own index stays put.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "sim/VEXONode.h"

class VEXODeckRemapper : public virtual VEXONode {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXODeckRemapper	();
					~VEXODeckRemapper	() override;

	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	// The entry's own flips are toggled by the index's, and its hide bit kept.
	uint32_t		Remap				( uint32_t index ) const;
	// Identity entries; false, with the table left as it was, when the
	// storage cannot be had.
	bool			Reserve				( uint32_t count );
	void			SetBase				( uint32_t base ) { this->mBase = base; }
	void			SetRemap			( uint32_t element, uint32_t remap );

private:
	uint32_t		mBase = 0;	// first remapped element, 0-based
	TQLeanArray < uint32_t > mRemap;
};
