// VEXOEaseDriver: a timer that eases float attributes of nodes, each by a
// fixed amount or toward an attribute of another node. It adds, on every
// step, the change of the eased value since the step before, so several
// drivers and other writers can move one attribute at once. Every move and
// seek method runs through one (MoveFields).
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOWeakPtr.h"
#include "foundation/TQSmallArray.h"
#include "sim/VEXOTimer.h"

//================================================================//
// VEXOEaseDriverLink
//================================================================//
// Pointers first, then the 4-byte fields: one link fills one cache line.
struct VEXOEaseDriverLink {
	VEXOWeakPtr < VEXONode >	mSource;	// empty for a plain move
	VEXOWeakPtr < VEXONode >	mTarget;
	// The target's field, where adding to it is the whole of an ADD; changes
	// go through the target's ApplyAttrOp otherwise.
	float*						mTargetField = nullptr;
	uint32_t					mSourceAttrID = VEXOAttrOp::NULL_ATTR;
	uint32_t					mTargetAttrID = VEXOAttrOp::NULL_ATTR;
	float						mStart = 0.0f;
	float						mEnd = 0.0f;	// the amount of a plain move, the source's latest value otherwise
	uint32_t					mMode = 0;
};

//================================================================//
// VEXOEaseField
//================================================================//
// One float field that a move or seek method changes: the attribute a driver
// moves it through, the field itself for changes applied at once, and the
// default of its Lua argument.
struct VEXOEaseField {
	uint32_t	mAttrID;
	float*		mField;
	float		mDefault;
};

//================================================================//
// VEXOEaseDriver
//================================================================//
class VEXOEaseDriver : public VEXOTimer {
	VEXO_LUA_CLASS
public:
	//----------------------------------------------------------------//
					VEXOEaseDriver		();
					~VEXOEaseDriver		() override;

	uint32_t		GetLinkCount		() const { return this->mLinks.Size (); }
	// The shared body of move and seek methods. Reads one Lua argument per
	// field from idx on, then the length and the ease mode. A length not
	// greater than 0 changes the fields at once (moves add, seeks set),
	// schedules the target and returns 0 results; otherwise it starts a
	// driver with one link per non-zero change, pushes it and returns 1.
	static int		MoveFields			( VEXOLuaState& state, int idx, VEXONode& target, const VEXOEaseField* fields, uint32_t count, bool seek );
	// False, with the links left as they were, when the count cannot be had.
	bool			ReserveLinks		( uint32_t total );
	void			SetLink				( uint32_t idx, VEXONode* target, uint32_t targetAttrID, float amount, uint32_t mode );
	void			SetLinkToNodeAttr	( uint32_t idx, VEXONode* target, uint32_t targetAttrID, VEXONode* source, uint32_t sourceAttrID, uint32_t mode );
	// The node's moveAttr and seekAttr over a length (VEXONode::AttrEaser).
	static int		StartAttrEase		( VEXOLuaState& state, VEXONode& target, uint32_t attrID, float delta, float length, uint32_t mode );

protected:
	void			OnUpdate			( float step ) override;

private:
	void			TouchFirstLink		( uint32_t idx, VEXONode* target );

	// Most drivers move one field of one node (a turn, a fade, a seek of one
	// axis): one link lives in the driver, more take a block of their own, so
	// the drivers a step walks in bulk stay small.
	static constexpr uint32_t INLINE_LINKS = 1;

	TQSmallArray < VEXOEaseDriverLink, INLINE_LINKS >	mLinks;
};
