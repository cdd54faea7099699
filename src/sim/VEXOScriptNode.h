// VEXOScriptNode: lets a script join the node graph with float attributes of
// its own and a Lua function called on every update of the node.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "sim/VEXONode.h"

class VEXOScriptNode : public virtual VEXONode {
	VEXO_LUA_CLASS
public:
	// The index part of an attribute id has 16 bits, and its top value is
	// that of NULL_ATTR.
	static const uint32_t MAX_ATTRS = 0xffff;

	//----------------------------------------------------------------//
					VEXOScriptNode		();
					~VEXOScriptNode		() override;

	uint32_t		GetAttrCount		() const { return this->mAttributes.Size (); }
	// Every attribute is new and 0. False, with the attributes left as they
	// were, when count is over MAX_ATTRS or the storage cannot be had.
	bool			ReserveAttrs		( uint32_t count );

	// Only the index part of an id is read, so scripts may use 0, 1, 2 …
	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& op, uint32_t opCode ) override;

protected:
	void			OnNodeUpdate		() override;

private:
	VEXOLuaLocal			mCallback;
	TQLeanArray < float >	mAttributes;
};
