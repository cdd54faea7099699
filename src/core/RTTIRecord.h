// RTTIRecord: the engine's own per-class type record. It lists the direct
// bases of a class and answers casts across virtual inheritance without the
// compiler's type information.
#pragma once

#include <cstdint>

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

	template < typename TYPE >
	static RTTIRecord& Get () {
		static RTTIRecord record;
		return record;
	}

	// Adds a direct base; ignored once the record is complete. Returns false
	// when the record already holds MAX_LINKS bases.
	template < typename TYPE, typename BASE >
	bool AddLink () {
		static RTTILink < TYPE, BASE > link;
		return this->AddLink ( link );
	}

	// Builds the cast table from the object whose most derived part is at ptr,
	// once. False when the class has more bases or ancestors than the record
	// holds, so casts to the ones left out fail.
	bool			AffirmCastTable		( void* ptr );
	// Pointer to the target class's part of the object whose most derived
	// part is at ptr, or null when the object is not of that class.
	void*			AsType				( RTTIRecord& target, void* ptr );
	void			Complete			();
	uint32_t		GetCastCount		() const { return this->mCastCount; }
	uint32_t		GetLinkCount		() const { return this->mLinkCount; }
	bool			IsComplete			() const { return this->mComplete; }

	RTTIRecord () = default;
	RTTIRecord ( const RTTIRecord& ) = delete;
	RTTIRecord& operator= ( const RTTIRecord& ) = delete;

private:
	bool			AddLink				( RTTILinkBase& link );
	void			BuildCastTable		( RTTIRecord& record, void* ptr, int32_t offset );

	RTTILinkBase*	mLinks [ MAX_LINKS ] = {};
	uint32_t		mLinkCount = 0;
	bool			mComplete = false;
	bool			mTruncated = false;

	RTTIRecord*		mCastTargets [ MAX_CASTS ] = {};
	int32_t			mCastOffsets [ MAX_CASTS ] = {};
	uint32_t		mCastCount = 0;
	bool			mCastTableBuilt = false;
};

template < typename TYPE, typename BASE >
RTTILink < TYPE, BASE >::RTTILink () :
	RTTILinkBase ( &RTTIRecord::Get < BASE >()) {
}
