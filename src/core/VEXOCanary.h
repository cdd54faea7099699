// VEXOCanary: the reference counts of one engine object, kept apart from it so
// that weak holders can still ask whether the object is alive after it died.
#pragma once

#include <cstdint>

class VEXOObject;

class VEXOCanary {
public:
	explicit VEXOCanary ( VEXOObject* object ) : mObject ( object ) {}

	uint32_t		GetStrongCount		() const { return this->mStrongCount; }
	uint32_t		GetTotalCount		() const { return this->mTotalCount; }
	VEXOObject*		GetObject			() const { return this->mObject; }
	bool			IsValid				() const { return this->mObject != nullptr; }
	// May destroy the object (last strong holder) and the canary itself (last holder).
	void			Release				( bool strong );
	void			Retain				( bool strong );

private:
	friend class VEXOObject;

	uint32_t		mTotalCount = 0;	// strong and weak holders together
	uint32_t		mStrongCount = 0;
	VEXOObject*		mObject;			// null once the object has been destroyed
};
