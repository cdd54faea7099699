// VEXOHashWriter: checksums, message digests and HMACs of whatever a script
// writes into it, optionally passing the bytes on to another Lua stream so
// data is stored and hashed in one pass. The result stays readable after
// close, until the next open.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "util/VEXOStream.h"
#include "util/VEXOStreamLink.h"

class TQHashWriter;

class VEXOHashWriter : public VEXOStream {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOHashWriter		();
					~VEXOHashWriter		() override;

	// Finishes the computation; finishing twice does nothing the second time.
	void			Close				();
	TQHashWriter*	GetHashWriter		() const { return this->mHashWriter; }
	// Drops any earlier computation and starts the algorithm, passing the bytes
	// on to the destination when it is an open stream.
	void			Open				( TQHashWriter* hashWriter, VEXOStream* destination );
	// Starts the digest over as an HMAC with that key. A checksum's one-byte
	// block holds no key, so checksums ignore it.
	void			SetHMACKey			( const void* key, uint32_t size );

private:
	VEXOStream*		mDestination = nullptr;
	TQHashWriter*	mHashWriter = nullptr;
	VEXOStreamLink	mLink;

	int				OpenFromLua			( VEXOLuaState& state, TQHashWriter* hashWriter );
	void			PushHash			( VEXOLuaState& state );
};
