// VEXOMainThreadTaskSubscriber: the context's subscriber for tasks whose
// completion runs on the main thread. Each simulation update publishes it;
// when the context ends, tasks still in flight are dropped unpublished while
// the Lua runtime is still open.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOObject.h"
#include "sim/VEXOFrameDeliveryList.h"
#include "util/VEXOTaskSubscriber.h"

class VEXOMainThreadTaskSubscriber :
	public virtual VEXOObject,
	public VEXOTaskSubscriber,
	public VEXOFrameDelivery,
	public VEXOGlobalsFinalizer {
public:
					VEXOMainThreadTaskSubscriber	();
					~VEXOMainThreadTaskSubscriber	() override;

	void			Deliver							() override { this->Publish (); }
	void			OnGlobalsFinalize				() override { this->DropTasks (); }
	const char*		TypeName						() const override { return "VEXOMainThreadTaskSubscriber"; }
};
