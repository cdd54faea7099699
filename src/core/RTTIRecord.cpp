// RTTIRecord: links to direct bases and the cast table, each set once.
#include "core/RTTIRecord.h"

#include <mutex>

namespace {

// Taken only while a record is completed or its cast table built, once a class.
std::mutex& RecordMutex () {
	static std::mutex mutex;
	return mutex;
}

} // namespace

//----------------------------------------------------------------//
bool RTTIRecord::AffirmCastTable ( void* ptr ) {

	// Every object of one most derived class shares its layout, so the table
	// built from the first object serves all the others.
	if ( ptr && !this->mCastTableBuilt.load ( std::memory_order_acquire )) {
		std::lock_guard < std::mutex > lock ( RecordMutex ());
		if ( !this->mCastTableBuilt.load ( std::memory_order_relaxed )) {
			this->BuildCastTable ( *this, ptr, 0 );
			this->mCastTableBuilt.store ( true, std::memory_order_release );
		}
	}
	return !this->mTruncated.load ( std::memory_order_relaxed );
}

//----------------------------------------------------------------//
void* RTTIRecord::AsType ( RTTIRecord& target, void* ptr ) {

	if ( &target == this ) return ptr;
	if ( !ptr ) return nullptr;

	this->AffirmCastTable ( ptr );

	for ( uint32_t i = 0; i < this->mCastCount; ++i ) {
		if ( this->mCastTargets [ i ] == &target ) {
			return static_cast < char* >( ptr ) + this->mCastOffsets [ i ];
		}
	}
	return nullptr;
}

//----------------------------------------------------------------//
void RTTIRecord::BuildCastTable ( RTTIRecord& record, void* ptr, int32_t offset ) {

	if ( &record != this ) {
		// The first path that reaches an ancestor wins; ancestors past the
		// table's capacity cannot be cast to.
		for ( uint32_t i = 0; i < this->mCastCount; ++i ) {
			if ( this->mCastTargets [ i ] == &record ) return;
		}
		if ( this->mCastCount >= MAX_CASTS ) {
			this->mTruncated.store ( true, std::memory_order_relaxed );
			return;
		}
		this->mCastTargets [ this->mCastCount ] = &record;
		this->mCastOffsets [ this->mCastCount ] = offset;
		this->mCastCount++;
	}

	for ( uint32_t i = 0; i < record.mLinkCount; ++i ) {
		RTTILinkBase* link = record.mLinks [ i ];
		int32_t delta = link->CastOffset ( ptr );
		this->BuildCastTable ( *link->mTarget, static_cast < char* >( ptr ) + delta, offset + delta );
	}
}

//----------------------------------------------------------------//
void RTTIRecord::Complete ( const char* name, RTTILinkBase* const* links, uint32_t count ) {

	std::lock_guard < std::mutex > lock ( RecordMutex ());
	if ( this->mComplete.load ( std::memory_order_relaxed )) return;

	for ( uint32_t i = 0; i < count; ++i ) {
		if ( this->mLinkCount == MAX_LINKS ) {
			this->mTruncated.store ( true, std::memory_order_relaxed );
			break;
		}
		this->mLinks [ this->mLinkCount++ ] = links [ i ];
	}
	this->mName = name ? name : "";
	this->mComplete.store ( true, std::memory_order_release );
}

//----------------------------------------------------------------//
void RTTIRecord::VisitClasses ( void* ptr, ClassVisitor visit, void* context ) {

	std::vector < RTTIRecord* > visited;
	this->VisitClasses ( ptr, visit, context, visited );
}

//----------------------------------------------------------------//
// Depth first, bases in declaration order; a virtual base reached again
// through another path is skipped.
void RTTIRecord::VisitClasses ( void* ptr, ClassVisitor visit, void* context, std::vector < RTTIRecord* >& visited ) {

	for ( RTTIRecord* record : visited ) {
		if ( record == this ) return;
	}
	visited.push_back ( this );

	for ( uint32_t i = 0; i < this->mLinkCount; ++i ) {
		RTTILinkBase* link = this->mLinks [ i ];
		link->mTarget->VisitClasses ( static_cast < char* >( ptr ) + link->CastOffset ( ptr ), visit, context, visited );
	}
	visit ( *this, ptr, context );
}
