// VEXOObject: the reference-counted virtual base of every engine object. Its
// counts live in a VEXOCanary created on the first retain.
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
	uint32_t		GetRefCount			() const;
	void			Release				();
	void			Retain				();
	const char*		TypeName			() const override;

protected:
	friend class VEXOCanary;

	// Called with the new strong count; the default destroys the object at 0.
	virtual void	OnRelease			( uint32_t strongCount );
	virtual void	OnRetain			( uint32_t strongCount );

private:
	VEXOCanary*		mCanary = nullptr;
};
