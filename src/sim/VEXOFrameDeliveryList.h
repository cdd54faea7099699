// VEXOFrameDeliveryList: work that layers above the simulation finished off
// the main thread (executed tasks, HTTP replies) and hand to scripts once per
// update, before the fixed steps. The layers add their deliveries at start-up.
#pragma once

#include "core/VEXOObject.h"

#include <vector>

//================================================================//
// VEXOFrameDelivery
//================================================================//
class VEXOFrameDelivery {
public:
	virtual void	Deliver				() = 0;

protected:
					~VEXOFrameDelivery	() = default;
};

//================================================================//
// VEXOFrameDeliveryList
//================================================================//
// A context global; each delivery is called in the order it was added.
class VEXOFrameDeliveryList : public virtual VEXOObject {
public:
	void			Add					( VEXOFrameDelivery& delivery );
	void			Deliver				();
	void			Remove				( VEXOFrameDelivery& delivery );
	const char*		TypeName			() const override { return "VEXOFrameDeliveryList"; }

private:
	std::vector < VEXOFrameDelivery* > mDeliveries;
};
