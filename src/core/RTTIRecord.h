// RTTIRecord: the engine's own per-class type record. It lists the direct
// bases of a class and answers casts across virtual inheritance without the
// compiler's type information. A class's first objects may be made on any
// thread, several at once: the record is completed, and its cast table
// built, once, under a lock that later objects never take.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class RTTIRecord;

//================================================================//
// RTTILinkBase
//================================================================//
// One edge from a class to one of its direct bases.
class RTTILinkBase {
public:
	RTTIRecord*		mTarget;

	explicit RTTILinkBase ( RTTIRecord* target ) : mTarget ( target ) {}
	virtual ~RTTILinkBase () = default;

	// Byte offset of the base part inside the object at ptr (0 for null).
	virtual int32_t	CastOffset			( void* ptr ) const = 0;
};

//================================================================//
// RTTILink
//================================================================//
template < typename TYPE, typename BASE >
class RTTILink : public RTTILinkBase {
public:
	RTTILink ();

	// The compiler's own upcast finds the base, virtual or not.
	int32_t CastOffset ( void* ptr ) const override {
		if ( !ptr ) return 0;
		TYPE* object = static_cast < TYPE* >( ptr );
		BASE* base = object;
		return ( int32_t )( reinterpret_cast < char* >( base ) - reinterpret_cast < char* >( object ));
	}
};

//================================================================//
// RTTIRecord
//================================================================//
class RTTIRecord {
public:
	static const uint32_t MAX_LINKS		= 16;
	static const uint32_t MAX_CASTS		= 16;

	// Called on each class of an object with that class's part.
	typedef void ( *ClassVisitor )( RTTIRecord& record, void* part, void* context );

	template < typename TYPE >
	static RTTIRecord& Get () {
		static RTTIRecord record;
		return record;
	}

	// Adds TYPE's direct bases, in declaration order, and marks the record
	// complete; name is the class's name, as its objects' TypeName gives it.
	// Does nothing once the record is complete. Bases past MAX_LINKS are
	// left out, and casts to them fail.
	template < typename TYPE, typename... BASES >
	void Complete ( const char* name ) {
		RTTILinkBase* links [] = { &Link < TYPE, BASES >()..., nullptr };
		this->Complete ( name, links, sizeof... ( BASES ));
	}

	// Builds the cast table from the object whose most derived part is at ptr,
	// once. False when the class has more bases or ancestors than the record
	// holds, so casts to the ones left out fail.
	bool			AffirmCastTable		( void* ptr );
	// Pointer to the target class's part of the object whose most derived
	// part is at ptr, or null when the object is not of that class.
	void*			AsType				( RTTIRecord& target, void* ptr );
	// The record of the direct base at index, in declaration order; null
	// past the last.
	RTTIRecord*		GetBase				( uint32_t index ) const { return index < this->mLinkCount ? this->mLinks [ index ]->mTarget : nullptr; }
	uint32_t		GetCastCount		() const { return this->mCastCount; }
	uint32_t		GetLinkCount		() const { return this->mLinkCount; }
	// Empty until the record is complete.
	const char*		GetName				() const { return this->mName; }
	bool			IsComplete			() const { return this->mComplete.load ( std::memory_order_acquire ); }
	// Visits this class and each of its ancestors once, every class after
	// all of its bases, so that what a class adds overrides theirs.
	// ptr is the object's most derived part; the walk follows the links, so
	// it reaches ancestors past the cast table's capacity too.
	void			VisitClasses		( void* ptr, ClassVisitor visit, void* context );

	RTTIRecord () = default;
	RTTIRecord ( const RTTIRecord& ) = delete;
	RTTIRecord& operator= ( const RTTIRecord& ) = delete;

private:
	template < typename TYPE, typename BASE >
	static RTTILinkBase& Link () {
		static RTTILink < TYPE, BASE > link;
		return link;
	}

	void			BuildCastTable		( RTTIRecord& record, void* ptr, int32_t offset );
	void			Complete			( const char* name, RTTILinkBase* const* links, uint32_t count );
	void			VisitClasses		( void* ptr, ClassVisitor visit, void* context, std::vector < RTTIRecord* >& visited );

	// Written once, under the lock, before mComplete is set.
	RTTILinkBase*	mLinks [ MAX_LINKS ] = {};
	uint32_t		mLinkCount = 0;
	const char*		mName = "";
	std::atomic < bool >	mComplete { false };
	std::atomic < bool >	mTruncated { false };

	// Written once, under the lock, before mCastTableBuilt is set.
	RTTIRecord*		mCastTargets [ MAX_CASTS ] = {};
	int32_t			mCastOffsets [ MAX_CASTS ] = {};
	uint32_t		mCastCount = 0;
	std::atomic < bool >	mCastTableBuilt { false };
};

template < typename TYPE, typename BASE >
RTTILink < TYPE, BASE >::RTTILink () :
	RTTILinkBase ( &RTTIRecord::Get < BASE >()) {
}
