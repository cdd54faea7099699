// VEXOCanary: what weak holders of one engine object share: it outlives the
// object, so that they can still ask whether the object is alive after it
// died. The strong count lives in the object itself, as retains and releases
// run per node and per action every step.
#pragma once

#include <cstdint>

class VEXOObject;

class VEXOCanary {
public:
	explicit VEXOCanary ( VEXOObject* object ) : mObject ( object ) {}

	uint32_t		GetStrongCount		() const;
	// Strong and weak holders together.
	uint32_t		GetTotalCount		() const { return this->mWeakCount + this->GetStrongCount (); }
	VEXOObject*		GetObject			() const { return this->mObject; }
	bool			IsValid				() const { return this->mObject != nullptr; }
	// The last weak release frees the canary once its object is gone.
	void			Release				();
	void			Retain				() { this->mWeakCount++; }

private:
	friend class VEXOObject;

	uint32_t		mWeakCount = 0;
	VEXOObject*		mObject;			// null once the object has been destroyed
};
