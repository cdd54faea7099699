// VEXONodeMgr: the context's queue of nodes to bring up to date, kept in
// dependency order (sources ahead of their dependents) and run once per
// simulation step after the action tree.
#pragma once

#include "core/VEXOObject.h"
#include "foundation/TQLeanStack.h"

#include <cstdint>

class VEXONode;
struct VEXONodeLink;

//================================================================//
// VEXONodeWalkFrame
//================================================================//
// One node of a graph walk in progress: the link to look at next.
struct VEXONodeWalkFrame {
	VEXONode*		mNode = nullptr;
	VEXONodeLink*	mLink = nullptr;
	uint32_t		mVersion = 0;
};

//================================================================//
// VEXONodeMgr
//================================================================//
class VEXONodeMgr : public virtual VEXOObject {
public:
					VEXONodeMgr			();
					~VEXONodeMgr		() override;

	// Each insertion retains the node, Remove releases it.
	void			InsertAfter			( VEXONode& anchor, VEXONode& node );
	void			InsertBefore		( VEXONode& anchor, VEXONode& node );
	void			PushBack			( VEXONode& node );
	void			PushFront			( VEXONode& node );
	void			Remove				( VEXONode& node );
	const char*		TypeName			() const override { return "VEXONodeMgr"; }
	// Updates every scheduled node, then returns the whole queue to idle.
	void			Update				();

private:
	friend class VEXONode;

	void			ReleaseQueue		( bool keepDue );

	VEXONode*		mUpdateListHead = nullptr;
	VEXONode*		mUpdateListTail = nullptr;
	// Scheduling and pulling walk the graph with this stack instead of the
	// C stack, so long chains cannot overflow it; it keeps its storage.
	TQLeanStack < VEXONodeWalkFrame, 64 > mWalkStack;
	// Nodes still due when a walk ends, held until they are queued again.
	TQLeanStack < VEXONode*, 16 > mStillDue;
	bool			mUpdating = false;
};
