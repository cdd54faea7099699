// VEXOWeakPtr: a reference to an engine object that does not keep it alive
// and reads as null once the object has been destroyed.
#pragma once

#include "core/VEXOObject.h"

template < typename TYPE >
class VEXOWeakPtr {
public:
	VEXOWeakPtr () = default;

	VEXOWeakPtr ( TYPE* object ) {
		this->Set ( object );
	}

	VEXOWeakPtr ( const VEXOWeakPtr& other ) {
		this->Take ( other.mObject, other.mCanary );
	}

	VEXOWeakPtr& operator= ( const VEXOWeakPtr& other ) {
		if ( this != &other && other.mCanary != this->mCanary ) {
			this->Drop ();
			this->Take ( other.mObject, other.mCanary );
		}
		return *this;
	}

	VEXOWeakPtr& operator= ( TYPE* object ) {
		this->Set ( object );
		return *this;
	}

	~VEXOWeakPtr () {
		this->Drop ();
	}

	TYPE* Get () {
		if ( this->mCanary && !this->mCanary->IsValid ()) {
			this->Drop ();
		}
		return this->mObject;
	}

	// What Get reads first, for a holder that asks for it ahead.
	const VEXOCanary* GetCanary () const { return this->mCanary; }

	void Set ( TYPE* object ) {
		if ( object == this->mObject && ( !object || this->mCanary->IsValid ())) return;
		this->Drop ();
		if ( object ) {
			this->Take ( object, static_cast < VEXOObject* >( object )->AffirmCanary ());
		}
	}

	operator TYPE* () { return this->Get (); }
	TYPE* operator-> () { return this->Get (); }

private:
	void Drop () {
		VEXOCanary* canary = this->mCanary;
		this->mObject = nullptr;
		this->mCanary = nullptr;
		if ( canary ) {
			canary->Release ();
		}
	}

	void Take ( TYPE* object, VEXOCanary* canary ) {
		this->mObject = object;
		this->mCanary = canary;
		if ( canary ) {
			canary->Retain ();
		}
	}

	TYPE*			mObject = nullptr;
	VEXOCanary*		mCanary = nullptr;
};
