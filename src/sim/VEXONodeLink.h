// VEXONodeLink: one dependency of a target node on a source node, listed in
// the source's push list and the target's pull list. An attribute link
// copies the source attribute into the target attribute on every update of
// the target; a plain link (NULL_ATTR on both sides) only orders updates.
// A link to a trait (a pointer its source answers for its whole life) holds
// that pointer, read when the link is made.
#pragma once

#include <cstdint>

class VEXONode;

struct VEXONodeLink {
	VEXONode*		mSourceNode = nullptr;
	VEXONode*		mTargetNode = nullptr;
	VEXONodeLink*	mNextInSource = nullptr;	// the source's push list
	VEXONodeLink*	mNextInTarget = nullptr;	// the target's pull list
	uint32_t		mSourceAttrID = 0;			// with the source attribute's capability flags
	uint32_t		mTargetAttrID = 0;			// with the target attribute's capability flags
	uint32_t		mTraitTypeID = 0;			// the trait's pointer type, 0 for any other source
	bool			mForward = false;			// readable source and writable target: copy on update
	void*			mTrait = nullptr;
};
