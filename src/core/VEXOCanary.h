// VEXOCanary: what weak holders of one engine object share: it outlives the
// object, so that they can still ask whether the object is alive after it
// died. The strong count lives in the object itself, as retains and releases
// run per node and per action every step.
#pragma once

#include <cstddef>
#include <cstdint>

class VEXOObject;

class VEXOCanary {
public:
	explicit VEXOCanary ( VEXOObject* object ) : mObject ( object ) {}

	// Weak holders read the canary at every use (an ease driver, every
	// step), so canaries come from the block pool: made one after another,
	// they lie together rather than among the Lua state's small blocks.
	static void*	operator new		( size_t size );
	static void		operator delete		( void* block, size_t size );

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
