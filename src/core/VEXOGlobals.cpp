// VEXOGlobals: the per-context singleton registry and its teardown order.
#include "core/VEXOGlobals.h"

#include <algorithm>
#include <set>

namespace {

std::set < VEXOGlobals* >*	sRegistries = nullptr;

} // namespace

VEXOGlobals* VEXOGlobals::sCurrent = nullptr;

//================================================================//
// VEXOGlobalIDCounter
//================================================================//

//----------------------------------------------------------------//
uint32_t VEXOGlobalIDCounter::TakeNextID () {

	static uint32_t nextID = 0;
	return nextID++;
}

//================================================================//
// VEXOGlobalsFinalizer
//================================================================//

//----------------------------------------------------------------//
void VEXOGlobalsFinalizer::OnGlobalsFinalize () {
}

//----------------------------------------------------------------//
VEXOGlobalsFinalizer::VEXOGlobalsFinalizer () {

	VEXOGlobals* globals = VEXOGlobals::GetCurrent ();
	if ( globals ) {
		this->mRegistry = globals;
		this->mNext = globals->mFinalizers;
		globals->mFinalizers = this;
	}
}

//----------------------------------------------------------------//
VEXOGlobalsFinalizer::~VEXOGlobalsFinalizer () {

	// Unlink from the registry that holds us, which need not be the current one.
	if ( !this->mRegistry ) return;
	for ( VEXOGlobalsFinalizer** link = &this->mRegistry->mFinalizers; *link; link = &( *link )->mNext ) {
		if ( *link == this ) {
			*link = this->mNext;
			break;
		}
	}
}

//================================================================//
// VEXOGlobals
//================================================================//

//----------------------------------------------------------------//
void VEXOGlobals::AddTeardown ( std::initializer_list < uint32_t > ids, bool first ) {

	std::vector < uint32_t > added;
	for ( uint32_t id : ids ) {
		if ( std::find ( this->mTeardown.begin (), this->mTeardown.end (), id ) == this->mTeardown.end ()) {
			added.push_back ( id );
		}
	}
	this->mTeardown.insert ( first ? this->mTeardown.begin () : this->mTeardown.end (), added.begin (), added.end ());
}

//----------------------------------------------------------------//
VEXOGlobals* VEXOGlobals::Create () {

	if ( !sRegistries ) {
		sRegistries = new std::set < VEXOGlobals* >;
	}
	VEXOGlobals* globals = new VEXOGlobals ();
	sRegistries->insert ( globals );
	sCurrent = globals;
	return globals;
}

//----------------------------------------------------------------//
void VEXOGlobals::Delete ( VEXOGlobals* globals ) {

	if ( globals && sRegistries && sRegistries->erase ( globals )) {
		delete globals;
		if ( sRegistries->empty ()) {
			delete sRegistries;
			sRegistries = nullptr;
		}
	}
	if ( sCurrent == globals ) {
		sCurrent = nullptr;
	}
}

//----------------------------------------------------------------//
void VEXOGlobals::Insert ( uint32_t id, VEXOObject* object, void* ptr ) {

	object->Retain ();

	uint32_t size = ( id + BLOCK_SIZE + 1 ) & ~( BLOCK_SIZE - 1 );
	if ( this->mGlobals.Size () < size ) {
		this->mGlobals.Resize ( size );
	}
	// Resize keeps the old array when it cannot allocate.
	if ( id >= this->mGlobals.Size ()) {
		object->Release ();
		return;
	}
	VEXOGlobalPair& pair = this->mGlobals [ id ];
	pair.mObject = object;
	pair.mPtr = ptr;
}

//----------------------------------------------------------------//
// The entry is cleared before the release, so the dying global is already
// absent while the ones below it are still there.
bool VEXOGlobals::ReleaseAt ( uint32_t id ) {

	if ( id >= this->mGlobals.Size ()) return false;
	VEXOGlobalPair& pair = this->mGlobals [ id ];
	VEXOObject* object = pair.mObject;
	pair.mObject = nullptr;
	pair.mPtr = nullptr;
	if ( !object ) return false;
	object->Release ();
	return true;
}

//----------------------------------------------------------------//
void VEXOGlobals::ReleaseGlobals () {

	// A global dying can drop the last hold on another one it kept, so walk
	// until a whole pass finds nothing left.
	bool found = true;
	while ( found ) {
		found = false;
		bool teardownDone = false;
		for ( uint32_t i = this->mGlobals.Size (); i-- > 0; ) {
			if ( std::find ( this->mTeardown.begin (), this->mTeardown.end (), i ) == this->mTeardown.end ()) {
				found = this->ReleaseAt ( i ) || found;
			}
			else if ( !teardownDone ) {
				teardownDone = true;
				for ( uint32_t id : this->mTeardown ) {
					found = this->ReleaseAt ( id ) || found;
				}
			}
		}
	}
}

//----------------------------------------------------------------//
void VEXOGlobals::RunFinalizers () {

	// Taken off the list one at a time, so a finalizer may destroy others.
	while ( this->mFinalizers ) {
		VEXOGlobalsFinalizer* finalizer = this->mFinalizers;
		this->mFinalizers = finalizer->mNext;
		finalizer->mNext = nullptr;
		finalizer->mRegistry = nullptr;
		finalizer->OnGlobalsFinalize ();
	}
}

//----------------------------------------------------------------//
void VEXOGlobals::SetCurrent ( VEXOGlobals* globals ) {

	sCurrent = globals;
}

//----------------------------------------------------------------//
VEXOGlobals::~VEXOGlobals () {

	this->mReleasing = true;
	this->RunFinalizers ();
	this->ReleaseGlobals ();
	this->mGlobals.Clear ();
}
