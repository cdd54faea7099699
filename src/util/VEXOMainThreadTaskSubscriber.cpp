// VEXOMainThreadTaskSubscriber: joins the simulation update's deliveries.
#include "util/VEXOMainThreadTaskSubscriber.h"

//----------------------------------------------------------------//
VEXOMainThreadTaskSubscriber::VEXOMainThreadTaskSubscriber () {

	this->SetType < VEXOMainThreadTaskSubscriber, VEXOObject >( this );
	VEXOFrameDeliveryList* deliveries = AffirmGlobal < VEXOFrameDeliveryList >();
	if ( deliveries ) {
		deliveries->Add ( *this );
	}
}

//----------------------------------------------------------------//
// The delivery list may already be gone: globals die from the newest down.
VEXOMainThreadTaskSubscriber::~VEXOMainThreadTaskSubscriber () {

	VEXOFrameDeliveryList* deliveries = GetGlobal < VEXOFrameDeliveryList >();
	if ( deliveries ) {
		deliveries->Remove ( *this );
	}
}
