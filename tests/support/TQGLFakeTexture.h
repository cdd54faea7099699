// TQGLFakeTexture: a texture in name only for tests and benchmarks that bind
// textures through the device with GL going to a recorder: binding it is
// one GL call, and it says whether it is opaque as it was told.
#pragma once

#include "foundation/TQGL.h"
#include "gfx/device/VEXOGfxResource.h"

class TQGLFakeTexture : public VEXOGfxResource {
public:
	explicit		TQGLFakeTexture	( bool opaque = false ) : mOpaque ( opaque ) {}
	bool			IsOpaque	() const override { return this->mOpaque; }
	void			Prepare		() { this->Load (); }
	const char*		TypeName	() const override { return "TQGLFakeTexture"; }

protected:
	bool			IsRenewable	() override { return true; }
	void			OnBind		() override { tqglBindTexture ( 1 ); }
	void			OnClear		() override {}
	void			OnCreate	() override {}
	void			OnDestroy	() override {}
	void			OnInvalidate () override {}
	void			OnLoad		() override {}
	bool			IsValid		() override { return true; }

private:
	bool			mOpaque;
};
