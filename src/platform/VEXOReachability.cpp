// VEXOReachability: the observers, and the fake's changes.
#include "platform/VEXOReachability.h"

#include <algorithm>

//----------------------------------------------------------------//
VEXOReachability::ObserverID VEXOReachability::AddObserver ( Observer observer ) {

	ObserverID id = this->mNextID++;
	this->mObservers.emplace_back ( id, std::move ( observer ));
	return id;
}

//----------------------------------------------------------------//
// An observer may remove itself or others while it is told: each is looked
// up again before its turn, and called through a copy.
void VEXOReachability::NotifyObservers () {

	std::vector < ObserverID > ids;
	for ( const auto& entry : this->mObservers ) {
		ids.push_back ( entry.first );
	}
	for ( ObserverID id : ids ) {
		auto found = std::find_if ( this->mObservers.begin (), this->mObservers.end (), [ id ]( const auto& entry ) { return entry.first == id; });
		if ( found == this->mObservers.end ()) continue;
		Observer observer = found->second;
		observer ( *this );
	}
}

//----------------------------------------------------------------//
void VEXOReachability::RemoveObserver ( ObserverID id ) {

	this->mObservers.erase ( std::remove_if ( this->mObservers.begin (), this->mObservers.end (), [ id ]( const auto& entry ) {
		return entry.first == id;
	}), this->mObservers.end ());
}

//================================================================//
// VEXOReachabilityFake
//================================================================//

//----------------------------------------------------------------//
void VEXOReachabilityFake::Change ( int status ) {

	this->mStatus = status;
	if ( this->mNotifying ) {
		this->NotifyObservers ();
	}
}
