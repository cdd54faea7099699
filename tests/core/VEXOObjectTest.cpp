// Reference counting through the canary, and weak pointers.
#include "core/VEXOWeakPtr.h"

#include <gtest/gtest.h>

namespace {

class Counted : public virtual VEXOObject {
public:
	explicit Counted ( int* deaths = nullptr ) : mDeaths ( deaths ) {
		this->SetType < Counted, VEXOObject >( this );
	}
	~Counted () override { if ( this->mDeaths ) ++*this->mDeaths; }
	int* mDeaths;
};

} // namespace

TEST ( VEXOObject, LastStrongReleaseDestroys ) {

	int deaths = 0;
	Counted* object = new Counted ( &deaths );
	EXPECT_EQ ( object->GetRefCount (), 0u );
	object->Retain ();
	object->Retain ();
	EXPECT_EQ ( object->GetRefCount (), 2u );
	object->Release ();
	EXPECT_EQ ( deaths, 0 );
	object->Release ();
	EXPECT_EQ ( deaths, 1 );
}

TEST ( VEXOObject, ReleaseWithoutRetainDoesNothing ) {

	int deaths = 0;
	Counted* object = new Counted ( &deaths );
	object->Release ();
	EXPECT_EQ ( deaths, 0 );
	delete object;
	EXPECT_EQ ( deaths, 1 );
}

TEST ( VEXOWeakPtr, ReadsNullOnceTheObjectDied ) {

	int deaths = 0;
	Counted* object = new Counted ( &deaths );
	object->Retain ();
	VEXOWeakPtr < Counted > weak ( object );
	VEXOWeakPtr < Counted > copy = weak;
	VEXOCanary* canary = object->AffirmCanary ();
	EXPECT_EQ ( canary->GetTotalCount (), 3u );
	EXPECT_EQ ( weak.Get (), object );

	object->Release ();
	EXPECT_EQ ( deaths, 1 );
	// The canary outlives the object while weak holders remain.
	EXPECT_FALSE ( canary->IsValid ());
	EXPECT_EQ ( canary->GetTotalCount (), 2u );
	EXPECT_EQ ( weak.Get (), nullptr );
	EXPECT_EQ ( canary->GetTotalCount (), 1u );
	EXPECT_EQ ( copy.Get (), nullptr );
	// The last holder freed the canary; ASan reports it otherwise.
}

TEST ( VEXOWeakPtr, ResettingSwitchesObjects ) {

	int deaths = 0;
	Counted* first = new Counted ( &deaths );
	Counted* second = new Counted ( &deaths );
	first->Retain ();
	second->Retain ();
	VEXOWeakPtr < Counted > weak ( first );
	weak.Set ( first );
	EXPECT_EQ ( first->AffirmCanary ()->GetTotalCount (), 2u );
	weak = second;
	EXPECT_EQ ( first->AffirmCanary ()->GetTotalCount (), 1u );
	EXPECT_EQ ( weak.Get (), second );
	weak.Set ( nullptr );
	EXPECT_EQ ( weak.Get (), nullptr );
	first->Release ();
	second->Release ();
	EXPECT_EQ ( deaths, 2 );
}

TEST ( VEXOCanary, UnmatchedStrongReleaseLeavesWeakHoldersIntact ) {

	int deaths = 0;
	Counted* object = new Counted ( &deaths );
	VEXOWeakPtr < Counted > weak ( object );
	// Only a weak holder: a stray strong release must neither destroy the
	// object nor free the canary the weak pointer still uses.
	object->Release ();
	EXPECT_EQ ( deaths, 0 );
	EXPECT_EQ ( weak.Get (), object );
	delete object;
	EXPECT_EQ ( weak.Get (), nullptr );
}
