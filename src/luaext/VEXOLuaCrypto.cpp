// The "crypto" library for scripts: message digests and HMAC over OpenSSL's
// EVP interface, each as a one-shot call (crypto.digest, crypto.hmac) or an
// incremental object (crypto.digest.new, crypto.hmac.new) fed with update and
// read with final, and random bytes from OpenSSL's generator (crypto.rand).
#include "luaext/VXHLuaExt.h"

#include <lua.h>
#include <lauxlib.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>

namespace {

const char* const DIGEST_TYPE = "crypto.digest";
const char* const HMAC_TYPE = "crypto.hmac";

struct LuaDigest {
	EVP_MD_CTX* mContext;
};

// mKeyed is the context right after its key was set, copied on reset.
struct LuaHmac {
	EVP_MAC_CTX* mContext;
	EVP_MAC_CTX* mKeyed;
};

//----------------------------------------------------------------//
const EVP_MD* CheckDigestType ( lua_State* L, int index ) {
	const char* name = luaL_checkstring ( L, index );
	const EVP_MD* type = EVP_get_digestbyname ( name );
	if ( !type ) {
		luaL_argerror ( L, index, lua_pushfstring ( L, "unknown digest '%s'", name ));
	}
	return type;
}

//----------------------------------------------------------------//
int RaiseOpenSslError ( lua_State* L, const char* what ) {
	unsigned long error = ERR_get_error ();
	const char* reason = error ? ERR_reason_error_string ( error ) : nullptr;
	ERR_clear_error ();
	return luaL_error ( L, "%s failed: %s", what, reason ? reason : "unknown error" );
}

//----------------------------------------------------------------//
// Pushes the bytes as they are when raw is true, else as lower-case hex.
void PushDigest ( lua_State* L, const unsigned char* bytes, size_t size, bool raw ) {
	if ( raw ) {
		lua_pushlstring ( L, reinterpret_cast < const char* >( bytes ), size );
		return;
	}
	static const char HEX [] = "0123456789abcdef";
	char hex [ 2 * EVP_MAX_MD_SIZE ];
	for ( size_t i = 0; i < size; ++i ) {
		hex [ 2 * i ] = HEX [ bytes [ i ] >> 4 ];
		hex [ 2 * i + 1 ] = HEX [ bytes [ i ] & 15 ];
	}
	lua_pushlstring ( L, hex, 2 * size );
}

//----------------------------------------------------------------//
// An object's finalizer may run by hand, or before a finalizer of another
// object brings it back: its context is gone and its methods refuse it.
void CheckLive ( lua_State* L, bool live, const char* typeName ) {
	if ( !live ) {
		luaL_error ( L, "attempt to use a finalized %s object", typeName );
	}
}

//================================================================//
// digest objects
//================================================================//

//----------------------------------------------------------------//
LuaDigest* CheckDigest ( lua_State* L ) {
	LuaDigest* self = static_cast < LuaDigest* >( luaL_checkudata ( L, 1, DIGEST_TYPE ));
	CheckLive ( L, self->mContext != nullptr, DIGEST_TYPE );
	return self;
}

//----------------------------------------------------------------//
// The context lives in a userdata with its collector set before it is
// made, so an error on the way cannot leak it.
LuaDigest* PushDigestObject ( lua_State* L ) {
	LuaDigest* self = static_cast < LuaDigest* >( lua_newuserdata ( L, sizeof ( LuaDigest )));
	self->mContext = nullptr;
	luaL_getmetatable ( L, DIGEST_TYPE );
	lua_setmetatable ( L, -2 );
	self->mContext = EVP_MD_CTX_new ();
	if ( !self->mContext ) {
		luaL_error ( L, "not enough memory for a digest" );
	}
	return self;
}

//----------------------------------------------------------------//
void UpdateDigest ( lua_State* L, LuaDigest* self, int index ) {
	size_t length = 0;
	const char* bytes = luaL_checklstring ( L, index, &length );
	if ( EVP_DigestUpdate ( self->mContext, bytes, length ) != 1 ) {
		RaiseOpenSslError ( L, "digest update" );
	}
}

//----------------------------------------------------------------//
// Finishes a copy, so the object can take more data afterwards.
void PushDigestValue ( lua_State* L, LuaDigest* self, bool raw ) {
	unsigned char bytes [ EVP_MAX_MD_SIZE ];
	unsigned int size = 0;
	EVP_MD_CTX* copy = EVP_MD_CTX_new ();
	bool done = copy && EVP_MD_CTX_copy_ex ( copy, self->mContext ) == 1 && EVP_DigestFinal_ex ( copy, bytes, &size ) == 1;
	EVP_MD_CTX_free ( copy );
	if ( !done ) {
		RaiseOpenSslError ( L, "digest" );
	}
	PushDigest ( L, bytes, size, raw );
}

//----------------------------------------------------------------//
// digest:clone ()
int _digestClone ( lua_State* L ) {
	LuaDigest* self = CheckDigest ( L );
	LuaDigest* clone = PushDigestObject ( L );
	if ( EVP_MD_CTX_copy_ex ( clone->mContext, self->mContext ) != 1 ) {
		return RaiseOpenSslError ( L, "digest copy" );
	}
	return 1;
}

//----------------------------------------------------------------//
// The type is checked: a script can call the finalizer by hand, with anything.
int _digestCollect ( lua_State* L ) {
	LuaDigest* self = static_cast < LuaDigest* >( luaL_checkudata ( L, 1, DIGEST_TYPE ));
	EVP_MD_CTX_free ( self->mContext );
	self->mContext = nullptr;
	return 0;
}

//----------------------------------------------------------------//
// digest:digest ( text [, raw ] ): the digest of text alone
int _digestDigest ( lua_State* L ) {
	LuaDigest* self = CheckDigest ( L );
	luaL_checkstring ( L, 2 );
	if ( EVP_DigestInit_ex ( self->mContext, nullptr, nullptr ) != 1 ) {
		return RaiseOpenSslError ( L, "digest reset" );
	}
	UpdateDigest ( L, self, 2 );
	PushDigestValue ( L, self, lua_toboolean ( L, 3 ));
	return 1;
}

//----------------------------------------------------------------//
// digest:final ( [ text ] [, raw ] )
int _digestFinal ( lua_State* L ) {
	LuaDigest* self = CheckDigest ( L );
	if ( lua_type ( L, 2 ) == LUA_TSTRING ) {
		UpdateDigest ( L, self, 2 );
	}
	// The text may be left out or given as nil before the raw flag.
	PushDigestValue ( L, self, lua_toboolean ( L, lua_isboolean ( L, 2 ) ? 2 : 3 ));
	return 1;
}

//----------------------------------------------------------------//
// crypto.digest.new ( type )
int _digestNew ( lua_State* L ) {
	const EVP_MD* type = CheckDigestType ( L, 1 );
	LuaDigest* self = PushDigestObject ( L );
	if ( EVP_DigestInit_ex ( self->mContext, type, nullptr ) != 1 ) {
		return RaiseOpenSslError ( L, "digest set-up" );
	}
	return 1;
}

//----------------------------------------------------------------//
// crypto.digest ( type, text [, raw ] )
int _digestOnce ( lua_State* L ) {
	// Called through the table's __call: argument 1 is the table itself.
	const EVP_MD* type = CheckDigestType ( L, 2 );
	size_t length = 0;
	const char* text = luaL_checklstring ( L, 3, &length );
	unsigned char bytes [ EVP_MAX_MD_SIZE ];
	unsigned int size = 0;
	if ( EVP_Digest ( text, length, bytes, &size, type, nullptr ) != 1 ) {
		return RaiseOpenSslError ( L, "digest" );
	}
	PushDigest ( L, bytes, size, lua_toboolean ( L, 4 ));
	return 1;
}

//----------------------------------------------------------------//
// digest:reset ()
int _digestReset ( lua_State* L ) {
	LuaDigest* self = CheckDigest ( L );
	if ( EVP_DigestInit_ex ( self->mContext, nullptr, nullptr ) != 1 ) {
		return RaiseOpenSslError ( L, "digest reset" );
	}
	lua_settop ( L, 1 );
	return 1;
}

//----------------------------------------------------------------//
// digest:tostring (): the hex digest of the data so far
int _digestToString ( lua_State* L ) {
	PushDigestValue ( L, CheckDigest ( L ), false );
	return 1;
}

//----------------------------------------------------------------//
// digest:update ( text )
int _digestUpdate ( lua_State* L ) {
	UpdateDigest ( L, CheckDigest ( L ), 2 );
	lua_settop ( L, 1 );
	return 1;
}

//================================================================//
// HMAC objects
//================================================================//

//----------------------------------------------------------------//
LuaHmac* CheckHmac ( lua_State* L ) {
	LuaHmac* self = static_cast < LuaHmac* >( luaL_checkudata ( L, 1, HMAC_TYPE ));
	CheckLive ( L, self->mKeyed && self->mContext, HMAC_TYPE );
	return self;
}

//----------------------------------------------------------------//
LuaHmac* PushHmacObject ( lua_State* L ) {
	LuaHmac* self = static_cast < LuaHmac* >( lua_newuserdata ( L, sizeof ( LuaHmac )));
	self->mContext = nullptr;
	self->mKeyed = nullptr;
	luaL_getmetatable ( L, HMAC_TYPE );
	lua_setmetatable ( L, -2 );
	return self;
}

//----------------------------------------------------------------//
// Makes a keyed HMAC context for the digest type at typeIndex and the key
// at keyIndex; null (with OpenSSL's error queued) on failure.
EVP_MAC_CTX* NewHmacContext ( lua_State* L, int typeIndex, int keyIndex ) {
	const EVP_MD* type = CheckDigestType ( L, typeIndex );
	size_t keyLength = 0;
	const char* key = luaL_checklstring ( L, keyIndex, &keyLength );

	EVP_MAC* mac = EVP_MAC_fetch ( nullptr, OSSL_MAC_NAME_HMAC, nullptr );
	EVP_MAC_CTX* context = mac ? EVP_MAC_CTX_new ( mac ) : nullptr;
	EVP_MAC_free ( mac );
	if ( !context ) return nullptr;

	OSSL_PARAM params [] = {
		OSSL_PARAM_construct_utf8_string ( OSSL_MAC_PARAM_DIGEST, const_cast < char* >( EVP_MD_get0_name ( type )), 0 ),
		OSSL_PARAM_construct_end (),
	};
	if ( EVP_MAC_init ( context, reinterpret_cast < const unsigned char* >( key ), keyLength, params ) != 1 ) {
		EVP_MAC_CTX_free ( context );
		return nullptr;
	}
	return context;
}

//----------------------------------------------------------------//
void UpdateHmac ( lua_State* L, LuaHmac* self, int index ) {
	size_t length = 0;
	const char* bytes = luaL_checklstring ( L, index, &length );
	if ( EVP_MAC_update ( self->mContext, reinterpret_cast < const unsigned char* >( bytes ), length ) != 1 ) {
		RaiseOpenSslError ( L, "hmac update" );
	}
}

//----------------------------------------------------------------//
// Like digests, finishes a copy and leaves the object running.
void PushHmacValue ( lua_State* L, EVP_MAC_CTX* context, bool raw ) {
	unsigned char bytes [ EVP_MAX_MD_SIZE ];
	size_t size = 0;
	EVP_MAC_CTX* copy = EVP_MAC_CTX_dup ( context );
	bool done = copy && EVP_MAC_final ( copy, bytes, &size, sizeof ( bytes )) == 1;
	EVP_MAC_CTX_free ( copy );
	if ( !done ) {
		RaiseOpenSslError ( L, "hmac" );
	}
	PushDigest ( L, bytes, size, raw );
}

//----------------------------------------------------------------//
// Replaces the running context with a copy of source.
void SetHmacContext ( lua_State* L, LuaHmac* self, EVP_MAC_CTX* source ) {
	EVP_MAC_CTX* copy = EVP_MAC_CTX_dup ( source );
	if ( !copy ) {
		RaiseOpenSslError ( L, "hmac copy" );
	}
	EVP_MAC_CTX_free ( self->mContext );
	self->mContext = copy;
}

//----------------------------------------------------------------//
// hmac:clone ()
int _hmacClone ( lua_State* L ) {
	LuaHmac* self = CheckHmac ( L );
	LuaHmac* clone = PushHmacObject ( L );
	clone->mKeyed = EVP_MAC_CTX_dup ( self->mKeyed );
	clone->mContext = EVP_MAC_CTX_dup ( self->mContext );
	if ( !clone->mKeyed || !clone->mContext ) {
		return RaiseOpenSslError ( L, "hmac copy" );
	}
	return 1;
}

//----------------------------------------------------------------//
int _hmacCollect ( lua_State* L ) {
	LuaHmac* self = static_cast < LuaHmac* >( luaL_checkudata ( L, 1, HMAC_TYPE ));
	EVP_MAC_CTX_free ( self->mContext );
	EVP_MAC_CTX_free ( self->mKeyed );
	self->mContext = nullptr;
	self->mKeyed = nullptr;
	return 0;
}

//----------------------------------------------------------------//
// hmac:digest ( text [, raw ] ): the HMAC of text alone
int _hmacDigest ( lua_State* L ) {
	LuaHmac* self = CheckHmac ( L );
	luaL_checkstring ( L, 2 );
	SetHmacContext ( L, self, self->mKeyed );
	UpdateHmac ( L, self, 2 );
	PushHmacValue ( L, self->mContext, lua_toboolean ( L, 3 ));
	return 1;
}

//----------------------------------------------------------------//
// hmac:final ( [ text ] [, raw ] )
int _hmacFinal ( lua_State* L ) {
	LuaHmac* self = CheckHmac ( L );
	if ( lua_type ( L, 2 ) == LUA_TSTRING ) {
		UpdateHmac ( L, self, 2 );
	}
	PushHmacValue ( L, self->mContext, lua_toboolean ( L, lua_isboolean ( L, 2 ) ? 2 : 3 ));
	return 1;
}

//----------------------------------------------------------------//
// crypto.hmac.new ( type, key )
int _hmacNew ( lua_State* L ) {
	LuaHmac* self = PushHmacObject ( L );
	self->mKeyed = NewHmacContext ( L, 1, 2 );
	if ( !self->mKeyed ) {
		return RaiseOpenSslError ( L, "hmac set-up" );
	}
	SetHmacContext ( L, self, self->mKeyed );
	return 1;
}

//----------------------------------------------------------------//
// crypto.hmac ( type, text, key [, raw ] )
int _hmacOnce ( lua_State* L ) {
	// Called through the table's __call: argument 1 is the table itself.
	luaL_checkstring ( L, 3 );
	lua_settop ( L, 5 );
	LuaHmac* self = PushHmacObject ( L );
	self->mContext = NewHmacContext ( L, 2, 4 );
	if ( !self->mContext ) {
		return RaiseOpenSslError ( L, "hmac set-up" );
	}
	UpdateHmac ( L, self, 3 );
	PushHmacValue ( L, self->mContext, lua_toboolean ( L, 5 ));
	return 1;
}

//----------------------------------------------------------------//
// hmac:reset ()
int _hmacReset ( lua_State* L ) {
	LuaHmac* self = CheckHmac ( L );
	SetHmacContext ( L, self, self->mKeyed );
	lua_settop ( L, 1 );
	return 1;
}

//----------------------------------------------------------------//
// hmac:tostring ()
int _hmacToString ( lua_State* L ) {
	PushHmacValue ( L, CheckHmac ( L )->mContext, false );
	return 1;
}

//----------------------------------------------------------------//
// hmac:update ( text )
int _hmacUpdate ( lua_State* L ) {
	UpdateHmac ( L, CheckHmac ( L ), 2 );
	lua_settop ( L, 1 );
	return 1;
}

//================================================================//
// random bytes
//================================================================//

//----------------------------------------------------------------//
// crypto.rand.add ( text [, entropy ] )
int _randAdd ( lua_State* L ) {
	size_t length = 0;
	const char* text = luaL_checklstring ( L, 1, &length );
	RAND_add ( text, ( int )( length > INT32_MAX ? INT32_MAX : length ), luaL_optnumber ( L, 2, ( lua_Number )length ));
	return 0;
}

//----------------------------------------------------------------//
// crypto.rand.bytes ( count ), also crypto.rand.pseudo_bytes ( count ):
// both come from the same strong generator.
int _randBytes ( lua_State* L ) {
	lua_Number count = luaL_checknumber ( L, 1 );
	luaL_argcheck ( L, count >= 0 && count <= ( lua_Number )INT32_MAX, 1, "byte count out of range" );
	size_t remaining = ( size_t )count;
	luaL_Buffer buffer;
	luaL_buffinit ( L, &buffer );
	while ( remaining ) {
		size_t chunk = remaining < LUAL_BUFFERSIZE ? remaining : LUAL_BUFFERSIZE;
		char* space = luaL_prepbuffer ( &buffer );
		if ( RAND_bytes ( reinterpret_cast < unsigned char* >( space ), ( int )chunk ) != 1 ) {
			unsigned long error = ERR_get_error ();
			const char* reason = error ? ERR_reason_error_string ( error ) : nullptr;
			ERR_clear_error ();
			lua_pushnil ( L );
			lua_pushstring ( L, reason ? reason : "random generator failed" );
			return 2;
		}
		luaL_addsize ( &buffer, chunk );
		remaining -= chunk;
	}
	luaL_pushresult ( &buffer );
	return 1;
}

//----------------------------------------------------------------//
// crypto.rand.seed ( text )
int _randSeed ( lua_State* L ) {
	size_t length = 0;
	const char* text = luaL_checklstring ( L, 1, &length );
	RAND_seed ( text, ( int )( length > INT32_MAX ? INT32_MAX : length ));
	return 0;
}

//----------------------------------------------------------------//
// crypto.rand.status ()
int _randStatus ( lua_State* L ) {
	lua_pushboolean ( L, RAND_status () == 1 );
	return 1;
}

//----------------------------------------------------------------//
// Registers a class of objects and its subtable of crypto: calling the
// subtable is the one-shot form, its "new" makes an object.
void RegisterKind ( lua_State* L, const char* typeName, const luaL_Reg* methods, lua_CFunction collect,
	lua_CFunction toString, const char* field, lua_CFunction create, lua_CFunction once ) {

	luaL_newmetatable ( L, typeName );
	lua_newtable ( L );
	luaL_register ( L, nullptr, methods );
	lua_setfield ( L, -2, "__index" );
	lua_pushcfunction ( L, collect );
	lua_setfield ( L, -2, "__gc" );
	lua_pushcfunction ( L, toString );
	lua_setfield ( L, -2, "__tostring" );
	lua_pop ( L, 1 );

	lua_newtable ( L );
	lua_pushcfunction ( L, create );
	lua_setfield ( L, -2, "new" );
	lua_newtable ( L );
	lua_pushcfunction ( L, once );
	lua_setfield ( L, -2, "__call" );
	lua_setmetatable ( L, -2 );
	lua_setfield ( L, -2, field );
}

} // namespace

//----------------------------------------------------------------//
extern "C" int luaopen_crypto ( lua_State* L ) {
	static const luaL_Reg digestMethods [] = {
		{ "clone", _digestClone },
		{ "digest", _digestDigest },
		{ "final", _digestFinal },
		{ "reset", _digestReset },
		{ "tostring", _digestToString },
		{ "update", _digestUpdate },
		{ nullptr, nullptr },
	};
	static const luaL_Reg hmacMethods [] = {
		{ "clone", _hmacClone },
		{ "digest", _hmacDigest },
		{ "final", _hmacFinal },
		{ "reset", _hmacReset },
		{ "tostring", _hmacToString },
		{ "update", _hmacUpdate },
		{ nullptr, nullptr },
	};
	static const luaL_Reg randFunctions [] = {
		{ "add", _randAdd },
		{ "bytes", _randBytes },
		{ "pseudo_bytes", _randBytes },
		{ "seed", _randSeed },
		{ "status", _randStatus },
		{ nullptr, nullptr },
	};
	static const luaL_Reg noFunctions [] = {
		{ nullptr, nullptr },
	};

	// Global "crypto", also what require "crypto" answers.
	luaL_register ( L, "crypto", noFunctions );
	RegisterKind ( L, DIGEST_TYPE, digestMethods, _digestCollect, _digestToString, "digest", _digestNew, _digestOnce );
	RegisterKind ( L, HMAC_TYPE, hmacMethods, _hmacCollect, _hmacToString, "hmac", _hmacNew, _hmacOnce );
	lua_newtable ( L );
	luaL_register ( L, nullptr, randFunctions );
	lua_setfield ( L, -2, "rand" );
	return 1;
}
