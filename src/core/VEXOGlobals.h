// VEXOGlobals: one engine context's registry of singletons, indexed by a
// per-type id, created on first use and released from the highest id down.
#pragma once

#include "foundation/TQLeanArray.h"
#include "core/VEXOObject.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class VEXOGlobals;

//================================================================//
// VEXOGlobalID
//================================================================//
// Ids come from one process-wide counter in order of first use, whatever
// the context, and stay fixed for the rest of the run.
class VEXOGlobalIDCounter {
protected:
	static uint32_t		TakeNextID			();
};

template < typename TYPE >
class VEXOGlobalID : public VEXOGlobalIDCounter {
public:
	static uint32_t GetID () {
		static const uint32_t id = TakeNextID ();
		return id;
	}
};

//================================================================//
// VEXOGlobalPair
//================================================================//
struct VEXOGlobalPair {
	VEXOObject*		mObject = nullptr;	// the part the registry releases
	void*			mPtr = nullptr;		// the typed pointer GetGlobal returns
};

//================================================================//
// VEXOGlobalsFinalizer
//================================================================//
// Optional base of a global that must act before any global of its registry
// is released.
class VEXOGlobalsFinalizer {
public:
	VEXOGlobalsFinalizer ();
	virtual ~VEXOGlobalsFinalizer ();

	virtual void		OnGlobalsFinalize	();

private:
	friend class VEXOGlobals;

	VEXOGlobalsFinalizer*	mNext = nullptr;
	// The registry whose list holds this finalizer; null once it has been
	// called or when there was no registry.
	VEXOGlobals*			mRegistry = nullptr;
};

//================================================================//
// VEXOGlobals
//================================================================//
class VEXOGlobals {
public:
	static const uint32_t BLOCK_SIZE = 32;

	static VEXOGlobals*	Create				();
	static void			Delete				( VEXOGlobals* globals );
	// Inline, as every global lookup goes through both.
	static VEXOGlobals*	GetCurrent			() { return sCurrent; }
	static void			SetCurrent			( VEXOGlobals* globals );

	uint32_t			GetCapacity			() const { return this->mGlobals.Size (); }
	const VEXOGlobalPair* GetPair			( uint32_t id ) const { return id < this->mGlobals.Size () ? &this->mGlobals [ id ] : nullptr; }
	// While the registry is being released no global may be created in it.
	bool				IsReleasing			() const { return this->mReleasing; }
	// Takes the registry's one strong hold on the object.
	void				Insert				( uint32_t id, VEXOObject* object, void* ptr );

	// The teardown list: its globals are released together, in its order,
	// when the release walk down the ids comes to the first of them, so what
	// was made after them still goes first and what was made before them
	// after. A layer names its managers once they exist, ahead of those the
	// layers below it named (TeardownFirst) or behind them (TeardownLast);
	// a global already listed keeps its place.
	template < typename... TYPES >
	void				TeardownFirst		() { this->AddTeardown ({ VEXOGlobalID < TYPES >::GetID ()... }, true ); }
	template < typename... TYPES >
	void				TeardownLast		() { this->AddTeardown ({ VEXOGlobalID < TYPES >::GetID ()... }, false ); }

private:
	VEXOGlobals () = default;
	~VEXOGlobals ();

	VEXOGlobals ( const VEXOGlobals& ) = delete;
	VEXOGlobals& operator= ( const VEXOGlobals& ) = delete;

	void				AddTeardown			( std::initializer_list < uint32_t > ids, bool first );
	// True when there was a global to release.
	bool				ReleaseAt			( uint32_t id );
	void				RunFinalizers		();
	void				ReleaseGlobals		();

	friend class VEXOGlobalsFinalizer;

	static VEXOGlobals*				sCurrent;

	TQLeanArray < VEXOGlobalPair >	mGlobals;
	VEXOGlobalsFinalizer*			mFinalizers = nullptr;
	std::vector < uint32_t >		mTeardown;
	bool							mReleasing = false;
};

//================================================================//
// access to the current registry
//================================================================//

//----------------------------------------------------------------//
// Null when no context is current, and while the current registry is being
// released for a type it does not hold.
template < typename TYPE >
TYPE* AffirmGlobal () {

	VEXOGlobals* globals = VEXOGlobals::GetCurrent ();
	if ( !globals ) return nullptr;

	uint32_t id = VEXOGlobalID < TYPE >::GetID ();
	const VEXOGlobalPair* pair = globals->GetPair ( id );
	if ( pair && pair->mPtr ) return static_cast < TYPE* >( pair->mPtr );
	if ( globals->IsReleasing ()) return nullptr;

	TYPE* global = new TYPE ();
	globals->Insert ( id, global, global );
	return global;
}

//----------------------------------------------------------------//
template < typename TYPE >
TYPE* GetGlobal () {

	VEXOGlobals* globals = VEXOGlobals::GetCurrent ();
	if ( !globals ) return nullptr;
	const VEXOGlobalPair* pair = globals->GetPair ( VEXOGlobalID < TYPE >::GetID ());
	return pair ? static_cast < TYPE* >( pair->mPtr ) : nullptr;
}

//----------------------------------------------------------------//
template < typename TYPE >
bool IsValid () {

	return GetGlobal < TYPE >() != nullptr;
}
