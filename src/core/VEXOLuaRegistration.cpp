// VEXOLuaRegistration: the context's queue of classes its layers' start-ups
// add, and the composed order they are registered in.
#include "core/VEXOLuaRegistration.h"

#include "core/VEXOLuaRuntime.h"

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

//================================================================//
// VEXOLuaClassQueue
//================================================================//
// A context global: the lists added while start-ups run, and the names of
// the classes registered in the context so far.
class VEXOLuaClassQueue : public virtual VEXOObject {
public:

	// One Add call. The rows are pointed to, not copied, so they must last until the outermost
	// start-up ends.
	struct List {
		const VEXOLuaClassRow*	mRows;
		size_t					mCount;
		uint32_t				mGroup;
	};

	// Start-ups now open in this context, nested ones included.
	uint32_t					mDepth = 0;
	std::vector < List >		mLists;

	//----------------------------------------------------------------//
	void Register ( VEXOLuaState& state ) {
		// One group is finished before the next begins, and After finds only rows of its own group
		// waiting to be placed.
		for ( uint32_t group = 0; group < VEXOLuaStartup::TOTAL_GROUPS; ++group ) {
			this->RegisterGroup ( state, group );
		}
		this->mLists.clear ();
	}

private:

	// Kept when mLists is cleared, so later start-ups skip these names too.
	std::set < std::string >	mRegistered;

	//----------------------------------------------------------------//
	void RegisterGroup ( VEXOLuaState& state, uint32_t group ) {

		// One queue per list for the merge; rows with After wait in behind under the name they
		// follow, and in placed in listed order for the last pass.
		std::vector < std::deque < const VEXOLuaClassRow* > > heads;
		std::map < std::string, std::vector < const VEXOLuaClassRow* > > behind;
		std::vector < const VEXOLuaClassRow* > placed;
		for ( const List& list : this->mLists ) {
			if ( list.mGroup != group ) continue;
			heads.emplace_back ();
			for ( size_t i = 0; i < list.mCount; ++i ) {
				const VEXOLuaClassRow& row = list.mRows [ i ];
				if ( row.mAfter ) {
					behind [ row.mAfter ].push_back ( &row );
					placed.push_back ( &row );
				}
				else {
					heads.back ().push_back ( &row );
				}
			}
		}

		std::set < const VEXOLuaClassRow* > done;
		auto emit = [ & ]( const VEXOLuaClassRow& first ) {
			// Depth first: if B and C follow A, and D follows B, the order is A, B, D, C. The
			// followers are pushed in reverse so that the first listed is popped first.
			std::vector < const VEXOLuaClassRow* > pending { &first };
			while ( !pending.empty ()) {
				const VEXOLuaClassRow* row = pending.back ();
				pending.pop_back ();
				done.insert ( row );
				this->RegisterRow ( state, *row );
				auto followers = behind.find ( row->mName );
				if ( followers == behind.end ()) continue;
				pending.insert ( pending.end (), followers->second.rbegin (), followers->second.rend ());
				// Each set of followers is used once, so rows that name each other cannot loop
				// forever.
				behind.erase ( followers );
			}
		};

		// Ties go to the earlier list, a lower layer's.
		for ( ;; ) {
			// Only the fronts are compared, so a list is not sorted within itself: M, A merged
			// with C gives C, M, A.
			std::deque < const VEXOLuaClassRow* >* next = nullptr;
			for ( auto& list : heads ) {
				if ( !list.empty () && ( !next || strcmp ( list.front ()->mName, next->front ()->mName ) < 0 )) {
					next = &list;
				}
			}
			if ( !next ) break;
			const VEXOLuaClassRow* row = next->front ();
			next->pop_front ();
			emit ( *row );
		}

		// Those whose class was registered before, or never is, go last.
		for ( const VEXOLuaClassRow* row : placed ) {
			// An earlier row of this pass may already have brought this one along as its follower.
			if ( !done.count ( row )) {
				emit ( *row );
			}
		}
	}

	//----------------------------------------------------------------//
	void RegisterRow ( VEXOLuaState& state, const VEXOLuaClassRow& row ) {
		// The insert fails for a known name, and then the class object is not even affirmed.
		if ( this->mRegistered.insert ( row.mName ).second ) {
			row.mAffirm ()->RegisterLuaClass ( state );
		}
	}
};

//================================================================//
// VEXOLuaStartup
//================================================================//

//----------------------------------------------------------------//
void VEXOLuaStartup::Add ( const VEXOLuaClassRow* rows, size_t count, uint32_t group ) {

	if ( this->mQueue ) {
		this->mQueue->mLists.push_back ({ rows, count, group });
	}
}

//----------------------------------------------------------------//
VEXOLuaStartup::VEXOLuaStartup () :
	mQueue ( AffirmGlobal < VEXOLuaClassQueue >()) {

	if ( this->mQueue ) {
		this->mQueue->mDepth++;
	}
}

//----------------------------------------------------------------//
VEXOLuaStartup::~VEXOLuaStartup () {

	// With one start-up inside another the depth is 2; the inner end lowers it to 1 and returns,
	// the outer end reaches 0 and registers.
	if ( !this->mQueue || --this->mQueue->mDepth > 0 ) return;
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( runtime && runtime->IsOpen ()) {
		VEXOScopedLuaState state = runtime->State ();
		this->mQueue->Register ( state );
	}
	// Without an open runtime the lists are dropped here, not kept for a later one.
	this->mQueue->mLists.clear ();
}
