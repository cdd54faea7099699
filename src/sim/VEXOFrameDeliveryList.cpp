// VEXOFrameDeliveryList: the per-update calls of the layers above.
#include "sim/VEXOFrameDeliveryList.h"

#include <algorithm>

//----------------------------------------------------------------//
void VEXOFrameDeliveryList::Add ( VEXOFrameDelivery& delivery ) {

	// Compared by address. Adding a delivery again keeps its place in the list and does not make
	// it run twice.
	if ( std::find ( this->mDeliveries.begin (), this->mDeliveries.end (), &delivery ) == this->mDeliveries.end ()) {
		this->mDeliveries.push_back ( &delivery );
	}
}

//----------------------------------------------------------------//
void VEXOFrameDeliveryList::AddFront ( VEXOFrameDelivery& delivery ) {

	// Removing it first turns a repeated add into a move: with A, B in the list, adding B to the
	// front gives B, A.
	this->Remove ( delivery );
	this->mDeliveries.insert ( this->mDeliveries.begin (), &delivery );
}

//----------------------------------------------------------------//
void VEXOFrameDeliveryList::Deliver () {

	// A delivery must not change the list from inside its call, as that can invalidate the
	// vector's iterators.
	for ( VEXOFrameDelivery* delivery : this->mDeliveries ) {
		delivery->Deliver ();
	}
}

//----------------------------------------------------------------//
void VEXOFrameDeliveryList::Remove ( VEXOFrameDelivery& delivery ) {

	// Does nothing if the delivery is not listed. The list holds plain pointers and deletes
	// nothing, so a delivery must be removed before it is destroyed.
	this->mDeliveries.erase ( std::remove ( this->mDeliveries.begin (), this->mDeliveries.end (), &delivery ), this->mDeliveries.end ());
}
