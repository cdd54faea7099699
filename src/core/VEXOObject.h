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
	uint32_t		GetRefCount			() const { return this->mRefCount; }
	const char*		TypeName			() const override;

	// An unmatched release does nothing.
	void Release () {
		if ( this->mRefCount == 0 ) return;
		this->OnRelease ( --this->mRefCount );
	}

	void Retain () {
		this->OnRetain ( ++this->mRefCount );
	}

protected:
	// Called with the new strong count; the default destroys the object at 0.
	virtual void	OnRelease			( uint32_t strongCount );
	virtual void	OnRetain			( uint32_t strongCount );

private:
	friend class VEXOCanary;

	uint32_t		mRefCount = 0;
	VEXOCanary*		mCanary = nullptr;
};
