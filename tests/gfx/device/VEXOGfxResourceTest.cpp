// The resource life cycle: the four states, the hooks each change calls,
// binding without a context, context renewal and soft release by age.
#include "gfx/VEXOGfxFixture.h"

#include "gfx/device/VEXOGfxResource.h"

#include <string>

namespace {

// A resource whose GL object is a number; creation fails when told to.
class CountingResource : public VEXOGfxResource {
public:
	// Each hook adds its name and a space, so one string comparison checks which hooks ran, how
	// often and in what order. Tests empty it between phases.
	std::string		mHooks;
	bool			mCreateFails = false;
	// Nonzero means the object exists. IsValid reads only this, so a create that leaves 0 counts
	// as failed.
	uint32_t		mObject = 0;

	// Lets a test start the load itself; no hook but OnLoad runs when nothing was loaded before.
	void			Prepare		() { this->Load (); }

protected:
	bool			IsRenewable	() override { return true; }
	void			OnBind		() override { this->mHooks += "bind "; }
	void			OnClear		() override { this->mHooks += "clear "; }
	void			OnCreate	() override { this->mHooks += "create "; this->mObject = this->mCreateFails ? 0 : 9; }
	void			OnDestroy	() override { this->mHooks += "destroy "; this->mObject = 0; }
	// Zeroes the object as OnDestroy does but logs another word, so a test can tell a deleted
	// object from one merely forgotten.
	void			OnInvalidate () override { this->mHooks += "invalidate "; this->mObject = 0; }
	void			OnLoad		() override { this->mHooks += "load "; }
	bool			IsValid		() override { return this->mObject != 0; }
	const char*		TypeName	() const override { return "CountingResource"; }
};

} // namespace

class VEXOGfxResourceTest : public VEXOGfxFixture {
protected:
	void Frames ( int count ) {
		for ( int i = 0; i < count; ++i ) this->RenderFrame ();
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOGfxResourceTest, StatesFollowLoadBindAndClear ) {

	CountingResource resource;
	EXPECT_EQ ( resource.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_CLEARED );
	// A cleared resource has nothing to create from: Bind refuses before any hook runs.
	EXPECT_FALSE ( resource.Bind ());
	EXPECT_EQ ( resource.mHooks, "" );

	resource.Prepare ();
	EXPECT_EQ ( resource.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_LOADED );
	EXPECT_TRUE ( resource.Bind ());
	EXPECT_TRUE ( resource.Bind ());
	// Creation waits for the first Bind; the second finds the object valid and only binds.
	EXPECT_EQ ( resource.mHooks, "load create bind bind " );

	resource.mHooks.clear ();
	resource.Prepare ();
	// Loading a ready resource drops the old object first, and without the clear hook, unlike
	// Clear below.
	EXPECT_EQ ( resource.mHooks, "destroy invalidate load " );

	resource.mHooks.clear ();
	resource.Clear ();
	EXPECT_EQ ( resource.mHooks, "destroy invalidate clear " );
	EXPECT_EQ ( resource.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_CLEARED );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxResourceTest, FailedCreationStaysFailedUntilCleared ) {

	CountingResource resource;
	resource.mCreateFails = true;
	resource.Prepare ();
	EXPECT_FALSE ( resource.Bind ());
	EXPECT_EQ ( resource.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_ERROR );

	resource.mHooks.clear ();
	// In the error state a load, an invalidate and a renewed context all pass without a hook, so a
	// failing creation is not tried again each frame.
	resource.Prepare ();
	resource.Invalidate ();
	VXHGfxDetectContext ();
	EXPECT_FALSE ( resource.Bind ());
	EXPECT_EQ ( resource.mHooks, "" );
	EXPECT_FALSE ( resource.SoftRelease ( 0 ));

	// Clear is the way out of the error state. The flag must be off before Bind, since OnCreate
	// reads it there.
	resource.Clear ();
	resource.mCreateFails = false;
	resource.Prepare ();
	EXPECT_TRUE ( resource.Bind ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxResourceTest, BindWithoutContextIsRefusedAndLogged ) {

	CountingResource* resource = nullptr;
	// The new context gets its device set up but no VXHGfxDetectContext call, which leaves it
	// without graphics.
	VXHContextDelete ( this->mContext );
	this->mContext = VXHContextCreate ();
	// The old pointer went with the deleted context, and the new manager must be given the log
	// file before TakeLog can find anything.
	this->mLogMgr = GetGlobal < VEXOLogMgr >();
	this->mLogMgr->OpenFile ( this->mLogPath.c_str ());
	VXHGfxDeviceContextInit ();

	// On the heap, so that it is made after the switch of contexts and deleted before the fixture
	// takes the new one down.
	resource = new CountingResource ();
	resource->Prepare ();
	EXPECT_FALSE ( resource->Bind ());
	EXPECT_EQ ( resource->mHooks, "load " );
	EXPECT_NE ( this->TakeLog ().find ( "missing graphics device" ), std::string::npos );
	delete resource;
}

//----------------------------------------------------------------//
// Ready resources forget their objects (never deleting them: they belonged
// to the lost context), reload, and are created again at their next bind.
TEST_F ( VEXOGfxResourceTest, RenewedContextRecreatesEveryResourceAtItsNextBind ) {

	// One resource with an object and one without, to show that only the first is invalidated.
	CountingResource ready, loaded;
	ready.Prepare ();
	ASSERT_TRUE ( ready.Bind ());
	loaded.Prepare ();
	ready.mHooks.clear ();
	loaded.mHooks.clear ();

	VXHGfxDetectContext ();
	EXPECT_EQ ( ready.mHooks, "invalidate load " );
	EXPECT_EQ ( loaded.mHooks, "load " );
	EXPECT_EQ ( ready.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_LOADED );

	EXPECT_TRUE ( ready.Bind ());
	EXPECT_EQ ( ready.mHooks, "invalidate load create bind " );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxResourceTest, SoftReleaseWaitsForTheAgeAndNeverTakesThisFrame ) {

	this->Frames ( 3 );
	CountingResource resource;
	EXPECT_EQ ( resource.GetAge (), 3u );	// never bound
	EXPECT_FALSE ( resource.SoftRelease ( 0 ));

	resource.Prepare ();
	ASSERT_TRUE ( resource.Bind ());
	// Bound in this very frame, its age is 0, and even a threshold of 0 does not release it.
	EXPECT_FALSE ( resource.SoftRelease ( 0 ));
	EXPECT_FALSE ( resource.SoftRelease ( 0xFFFFFFFF ));

	// 59 frames after the bind is one short of the 60 asked for; the single frame below reaches
	// it.
	this->Frames ( 59 );
	EXPECT_FALSE ( resource.SoftRelease ( 60 ));
	this->Frames ( 1 );
	resource.mHooks.clear ();
	EXPECT_TRUE ( resource.SoftRelease ( 60 ));
	// The same hooks as a reload: the resource ends loaded, not cleared, and the next Bind can
	// make it again.
	EXPECT_EQ ( resource.mHooks, "destroy invalidate load " );
	EXPECT_EQ ( resource.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_LOADED );

	EXPECT_TRUE ( resource.Bind ());
	EXPECT_EQ ( resource.GetAge (), 0u );
}
