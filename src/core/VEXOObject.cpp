// VEXOObject and VEXOCanary: strong and weak reference counting.
#include "core/VEXOObject.h"

#include "foundation/TQBlockPool.h"

//================================================================//
// VEXOCanary
//================================================================//

//----------------------------------------------------------------//
void VEXOCanary::operator delete ( void* block, size_t size ) {
	TQBlockPool::FreeObject ( block, size );
}

//----------------------------------------------------------------//
void* VEXOCanary::operator new ( size_t size ) {
	return TQBlockPool::AllocateObject ( size );
}

//----------------------------------------------------------------//
uint32_t VEXOCanary::GetStrongCount () const {

	return this->mObject ? this->mObject->mRefCount : 0;
}

//----------------------------------------------------------------//
// The object frees its canary when it dies; after that the last weak holder
// does. A release without a matching retain takes nothing.
void VEXOCanary::Release () {

	if ( this->mWeakCount == 0 ) return;
	if (( --this->mWeakCount == 0 ) && !this->mObject ) {
		delete this;
	}
}

//================================================================//
// VEXOObject
//================================================================//

//----------------------------------------------------------------//
VEXOCanary* VEXOObject::AffirmCanary () {

	if ( !this->mCanary ) {
		this->mCanary = new VEXOCanary ( this );
	}
	return this->mCanary;
}

//----------------------------------------------------------------//
void VEXOObject::Free () {

	delete this;
}

//----------------------------------------------------------------//
void VEXOObject::OnLastRelease () {

	this->Free ();
}

//----------------------------------------------------------------//
const char* VEXOObject::TypeName () const {

	return "VEXOObject";
}

//----------------------------------------------------------------//
VEXOObject::VEXOObject () {

	this->SetType < VEXOObject, RTTIBase >( this );
}

//----------------------------------------------------------------//
VEXOObject::~VEXOObject () {

	if ( this->mCanary ) {
		this->mCanary->mObject = nullptr;
		// Without weak holders nobody is left to free it.
		if ( this->mCanary->mWeakCount == 0 ) {
			delete this->mCanary;
		}
	}
}
