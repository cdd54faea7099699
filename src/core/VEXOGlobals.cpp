// VEXOGlobals: the per-context singleton registry and its teardown order.
#include "core/VEXOGlobals.h"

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
void VEXOGlobals::ReleaseGlobals () {

	// A global dying can drop the last hold on another one it kept, so walk
	// until a whole pass finds nothing left.
	bool found = true;
	while ( found ) {
		found = false;
		for ( uint32_t i = this->mGlobals.Size (); i-- > 0; ) {
			VEXOGlobalPair& pair = this->mGlobals [ i ];
			VEXOObject* object = pair.mObject;
			// Cleared before the release, so the dying global is already
			// absent while the ones below it are still there.
			pair.mObject = nullptr;
			pair.mPtr = nullptr;
			if ( object ) {
				found = true;
				object->Release ();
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
