// VEXOScopedRetain: a strong reference for the length of a scope. Code that
// walks an object while it calls into Lua holds it this way, so that a script
// dropping the object (and collecting it) cannot destroy it under the walk;
// the last release, at the end of the scope, destroys it then.
#pragma once

#include "core/VEXOObject.h"

template < typename TYPE >
class VEXOScopedRetain {
public:

	explicit VEXOScopedRetain ( TYPE* object ) :
		mObject ( object ) {
		if ( object ) {
			static_cast < VEXOObject* >( object )->Retain ();
		}
	}

	~VEXOScopedRetain () {
		if ( this->mObject ) {
			static_cast < VEXOObject* >( this->mObject )->Release ();
		}
	}

	VEXOScopedRetain ( const VEXOScopedRetain& ) = delete;
	VEXOScopedRetain& operator= ( const VEXOScopedRetain& ) = delete;

	TYPE*			Get					() const { return this->mObject; }
	TYPE*			operator->			() const { return this->mObject; }
	TYPE&			operator*			() const { return *this->mObject; }

private:
	TYPE*			mObject;
};
