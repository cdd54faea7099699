// RTTIBase: root of the engine's type system. Every object knows the record of
// its most derived class and that part's address, so it can be cast to any of
// its ancestors by record.
#pragma once

#include "core/RTTIRecord.h"

class RTTIBase {
public:
	RTTIBase ();
	virtual ~RTTIBase () = default;

	// The class name scripts see.
	virtual const char*	TypeName			() const;

	// This object's TYPE part, or null when it is not a TYPE.
	template < typename TYPE >
	TYPE* AsType () {
		// Most casts, a method's self among them, are to the object's own
		// class: that one needs no walk of the cast table.
		RTTIRecord& target = RTTIRecord::Get < TYPE >();
		if ( this->mType == &target ) return static_cast < TYPE* >( this->mThis );
		return static_cast < TYPE* >( this->mType->AsType ( target, this->mThis ));
	}

	RTTIRecord*			GetTypeRecord		() const { return this->mType; }
	// Whether this object is of the class of that record.
	bool				IsOfType			( RTTIRecord& record ) { return this->mType->AsType ( record, this->mThis ) != nullptr; }
	// False when this object's class has more ancestors than its type record
	// holds; casts to the farthest ones then fail.
	bool				HasWholeTypeRecord	() { return this->mType->AffirmCastTable ( this->mThis ); }
	// Visits each class of this object with its part, bases first.
	void				VisitClasses		( RTTIRecord::ClassVisitor visit, void* context ) { this->mType->VisitClasses ( this->mThis, visit, context ); }

protected:
	// Called by every constructor of TYPE, after its bases' constructors, with
	// TYPE's direct bases in declaration order. The most derived constructor
	// runs last and so leaves the record and address of the whole object.
	// While TYPE's constructor runs, TypeName answers TYPE's own name.
	template < typename TYPE, typename... BASES >
	void SetType ( TYPE* self ) {
		this->mThis = self;
		this->mType = &RTTIRecord::Get < TYPE >();
		if ( !this->mType->IsComplete ()) {
			this->mType->template Complete < TYPE, BASES... >( static_cast < RTTIBase* >( self )->TypeName ());
		}
	}

private:
	RTTIRecord*			mType;
	void*				mThis;
};
