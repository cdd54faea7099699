// VEXOObject: the reference-counted virtual base of every engine object. It
// keeps its strong count itself; weak holders share a VEXOCanary created on
// the first weak reference.
#pragma once

#include "core/RTTIBase.h"
#include "core/VEXOCanary.h"

class VEXOObject : public RTTIBase {
public:
	VEXOObject ();
	~VEXOObject () override;

	VEXOObject ( const VEXOObject& ) = delete;
	VEXOObject& operator= ( const VEXOObject& ) = delete;

	VEXOCanary*		AffirmCanary		();
	// The object's holders: its strong references and a walk that keeps it
	// without counting (a queued node).
	uint32_t		GetRefCount			() const { return this->mRefCount + this->CountWalkHolds (); }
	const char*		TypeName			() const override;

	// An unmatched release does nothing. Retains and releases run per node
	// and per action every step, so only the last release makes a call.
	void Release () {
		if ( this->mRefCount == 0 ) return;
		if ( --this->mRefCount == 0 ) {
			this->OnLastRelease ();
		}
	}

	void Retain () {
		++this->mRefCount;
	}

protected:
	virtual uint32_t CountWalkHolds		() const { return 0; }
	// Destroys the object once nothing holds it. An object the engine still
	// walks (a queued node) defers this until the walk lets it go.
	virtual void	Free				();
	// Called when the strong count falls to 0; the default frees the object.
	virtual void	OnLastRelease		();
	bool			HasStrongRefs		() const { return this->mRefCount != 0; }

private:
	friend class VEXOCanary;

	uint32_t		mRefCount = 0;
	VEXOCanary*		mCanary = nullptr;
};

//----------------------------------------------------------------//
// Points a holding pointer at object: the new one is held before the old is
// let go, as the old one's release may free what holds the new.
template < typename TYPE >
void VEXOReassign ( TYPE*& holder, TYPE* object ) {
	if ( object == holder ) return;
	if ( object ) {
		object->Retain ();
	}
	if ( holder ) {
		holder->Release ();
	}
	holder = object;
}

