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
// A context global; each delivery is called in list order: the order they
// were added, except that one added to the front runs before the others.
class VEXOFrameDeliveryList : public virtual VEXOObject {
public:
	void			Add					( VEXOFrameDelivery& delivery );
	// For work that must run before what was added earlier (replies that the
	// deliveries after it publish).
	void			AddFront			( VEXOFrameDelivery& delivery );
	void			Deliver				();
	void			Remove				( VEXOFrameDelivery& delivery );
	const char*		TypeName			() const override { return "VEXOFrameDeliveryList"; }

private:
	std::vector < VEXOFrameDelivery* > mDeliveries;
};
