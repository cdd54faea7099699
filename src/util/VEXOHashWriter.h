// VEXOHashWriter: checksums, message digests and HMACs of whatever a script
// writes into it, optionally passing the bytes on to another Lua stream so
// data is stored and hashed in one pass. The result stays readable after
// close, until the next open.
#pragma once

#include "util/VEXOStream.h"
#include "util/VEXOStreamLink.h"

class TQHashWriter;

class VEXOHashWriter : public VEXOStream {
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

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOHashWriter"; }

private:
	VEXOStream*		mDestination = nullptr;
	TQHashWriter*	mHashWriter = nullptr;
	VEXOStreamLink	mLink;

	int				OpenFromLua			( VEXOLuaState& state, TQHashWriter* hashWriter );
	void			PushHash			( VEXOLuaState& state );

	static int		_close				( lua_State* L );
	static int		_getChecksum		( lua_State* L );
	static int		_getHash			( lua_State* L );
	static int		_getHashBase64		( lua_State* L );
	static int		_getHashHex			( lua_State* L );
	static int		_openAdler32		( lua_State* L );
	static int		_openCRC32			( lua_State* L );
	static int		_openCRC32b			( lua_State* L );
	static int		_openMD5			( lua_State* L );
	static int		_openSHA1			( lua_State* L );
	static int		_openSHA224			( lua_State* L );
	static int		_openSHA256			( lua_State* L );
	static int		_openSHA384			( lua_State* L );
	static int		_openSHA512			( lua_State* L );
	static int		_openWhirlpool		( lua_State* L );
	static int		_setHMACKey			( lua_State* L );
};
