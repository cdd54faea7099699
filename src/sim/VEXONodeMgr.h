// VEXONodeMgr: the context's queue of nodes to bring up to date, kept in
// dependency order (sources ahead of their dependents) and run once per
// simulation step after the action tree.
#pragma once

#include "core/VEXOObject.h"
#include "foundation/TQLeanStack.h"

#include <cstddef>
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
// A node is queued while its queue pass is the manager's: the end of a pass
// takes a new number, which returns every node of the queue to idle without
// touching one. Nor does the queue count as a reference: a queued node that
// loses its last holder is freed at the end of the pass instead, so nodes
// live exactly as long as if the queue held them.
class VEXONodeMgr : public virtual VEXOObject {
public:
					VEXONodeMgr			();
					~VEXONodeMgr		() override;

	void			InsertAfter			( VEXONode& anchor, VEXONode& node );
	void			InsertBefore		( VEXONode& anchor, VEXONode& node );
	bool			IsQueued			( const VEXONode& node ) const;
	// What scheduling reads of every node, from the node's start: the fields
	// VEXONode keeps first.
	static constexpr size_t NODE_SPAN = 64;
	void			PushBack			( VEXONode& node );
	void			PushFront			( VEXONode& node );
	// ScheduleUpdateIn for each node in turn, for a caller that schedules
	// many at once (a world's awake bodies): what each one's scheduling reads
	// is asked for some nodes ahead.
	void			ScheduleEach		( VEXONode* const* nodes, size_t count );
	// Takes the node out of the queue; it is idle until queued again.
	void			Remove				( VEXONode& node );
	const char*		TypeName			() const override { return "VEXONodeMgr"; }
	// Updates every scheduled node, then returns the whole queue to idle.
	void			Update				();

private:
	friend class VEXONode;

	// Holds a queued node's free until the pass is over.
	void			DeferFree			( VEXONode& node );
	// Idles the queue, runs the deferred frees and queues the nodes still due.
	void			EndPass				();
	void			FreeDeferred		();
	// The queue a node is in, among every context's.
	static VEXONodeMgr* QueueOf			( const VEXONode& node );

	VEXONode*		mUpdateListHead = nullptr;
	VEXONode*		mUpdateListTail = nullptr;
	uint64_t		mPass;
	// Scheduling and pulling walk the graph with this stack instead of the
	// C stack, so long chains cannot overflow it; it keeps its storage.
	TQLeanStack < VEXONodeWalkFrame, 64 > mWalkStack;
	// Nodes scheduled again during the walk once they had been updated, or
	// true when one could not be listed: the pass's end looks for the nodes
	// still due then.
	TQLeanStack < VEXONode*, 16 > mRescheduled;
	bool			mRescheduledLost = false;
	// Queued nodes nothing holds any more, linked through the nodes.
	VEXONode*		mDeferredFrees = nullptr;
	bool			mUpdating = false;
	VEXONodeMgr*	mNextQueue = nullptr;
};
