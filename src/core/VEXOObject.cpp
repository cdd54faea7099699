// VEXOObject and VEXOCanary: strong and weak reference counting.
#include "core/VEXOObject.h"

//================================================================//
// VEXOCanary
//================================================================//

//----------------------------------------------------------------//
void VEXOCanary::Release ( bool strong ) {

	// An unmatched strong release would otherwise take a weak holder's count
	// and free the canary under it.
	if ( strong && this->mStrongCount == 0 ) return;
	if ( this->mTotalCount == 0 ) return;

	if ( strong ) {
		this->mStrongCount--;
		// May destroy the object; its destructor clears mObject.
		if ( this->mObject ) {
			this->mObject->OnRelease ( this->mStrongCount );
		}
	}

	if ( --this->mTotalCount == 0 ) {
		if ( this->mObject ) {
			this->mObject->mCanary = nullptr;
		}
		delete this;
	}
}

//----------------------------------------------------------------//
void VEXOCanary::Retain ( bool strong ) {

	this->mTotalCount++;
	if ( strong ) {
		this->mStrongCount++;
		if ( this->mObject ) {
			this->mObject->OnRetain ( this->mStrongCount );
		}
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
uint32_t VEXOObject::GetRefCount () const {

	return this->mCanary ? this->mCanary->mStrongCount : 0;
}

//----------------------------------------------------------------//
void VEXOObject::OnRelease ( uint32_t strongCount ) {

	if ( strongCount == 0 ) {
		delete this;
	}
}

//----------------------------------------------------------------//
void VEXOObject::OnRetain ( uint32_t strongCount ) {
}

//----------------------------------------------------------------//
void VEXOObject::Release () {

	if ( this->mCanary ) {
		this->mCanary->Release ( true );
	}
}

//----------------------------------------------------------------//
void VEXOObject::Retain () {

	this->AffirmCanary ()->Retain ( true );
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
		// A canary that no holder ever retained has nobody left to free it.
		if ( this->mCanary->mTotalCount == 0 ) {
			delete this->mCanary;
		}
	}
}
