// The "curl" library for scripts: libcurl's easy interface. curl.new makes a
// handle with setopt, perform, getinfo and close; every easy option is an
// OPT_ constant and the transfer facts are INFO_ constants; curl.escape and
// curl.unescape code URL text.
#include "luaext/VXHLuaExt.h"

#include "platform/VEXOCurlList.h"

#include <curl/curl.h>
#include <lua.h>
#include <lauxlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const HANDLE_TYPE = "curl.easy";

// A list option's list, owned by the handle: libcurl reads it until the
// handle is cleaned up, so nothing a script can reach may free it before.
struct ListSlot {
	CURLoption mOption;
	curl_slist* mList;
};

// Lives in the handle's userdata. The Lua values set with setopt (callbacks
// and their data) live in the userdata's environment table, keyed by option
// id, so the collector sees them and nothing needs a reference.
struct LuaCurl {
	CURL* mEasy;
	lua_State* mL;          // the state running perform, null otherwise
	int mEnvRef;            // the environment table while perform runs
	bool mCallbackFailed;   // a callback raised: its message is kept for perform
	bool mFinalized;        // the finalizer ran during perform, which cleans up
	ListSlot* mLists;       // malloc'd, one slot per list option ever set
	uint32_t mListCount;
	char mErrorText [ CURL_ERROR_SIZE ];
};

// A header list owned by a userdata, so a failing setopt cannot leak it.
struct LuaCurlList {
	VEXOCurlList mList;
};

// The older progress callback, taken to the newer one with the same Lua
// arguments (its own name is marked deprecated in the headers).
const CURLoption PROGRESS_FUNCTION = CURLoption ( CURLOPTTYPE_FUNCTIONPOINT + 56 );

// What a C trampoline hands to the Lua callback it runs.
struct CallbackCall {
	LuaCurl* mSelf;
	int mFunctionKey;
	int mDataKey;
	const char* mBytes;
	size_t mSize;
	double mProgress [ 4 ];
	size_t mResult;
};

//----------------------------------------------------------------//
LuaCurl* CheckHandle ( lua_State* L ) {
	LuaCurl* self = static_cast < LuaCurl* >( luaL_checkudata ( L, 1, HANDLE_TYPE ));
	if ( !self->mEasy || self->mFinalized ) {
		luaL_error ( L, "attempt to use a closed curl handle" );
	}
	return self;
}

//----------------------------------------------------------------//
// The lists go after the handle, which reads them until its cleanup.
void Cleanup ( LuaCurl* self ) {
	curl_easy_cleanup ( self->mEasy );
	self->mEasy = nullptr;
	for ( uint32_t i = 0; i < self->mListCount; ++i ) {
		curl_slist_free_all ( self->mLists [ i ].mList );
	}
	free ( self->mLists );
	self->mLists = nullptr;
	self->mListCount = 0;
}

//----------------------------------------------------------------//
// A handle closed while a script still holds it: cleaned up, and its
// callbacks and their data let go with a fresh environment.
void CloseHandle ( lua_State* L, LuaCurl* self ) {
	Cleanup ( self );
	lua_newtable ( L );
	lua_setfenv ( L, 1 );
}

//----------------------------------------------------------------//
int PushResult ( lua_State* L, LuaCurl* self, CURLcode code ) {
	if ( code == CURLE_OK ) {
		lua_pushboolean ( L, 1 );
		return 1;
	}
	lua_pushnil ( L );
	lua_pushstring ( L, self && self->mErrorText [ 0 ] ? self->mErrorText : curl_easy_strerror ( code ));
	lua_pushnumber ( L, code );
	return 3;
}

//----------------------------------------------------------------//
// Runs inside lua_cpcall, so no Lua error ever unwinds through libcurl.
int RunCallback ( lua_State* L ) {
	CallbackCall* call = static_cast < CallbackCall* >( lua_touserdata ( L, 1 ));
	lua_rawgeti ( L, LUA_REGISTRYINDEX, call->mSelf->mEnvRef );
	int env = lua_gettop ( L );
	lua_rawgeti ( L, env, call->mFunctionKey );
	lua_rawgeti ( L, env, call->mDataKey );

	if ( call->mFunctionKey == CURLOPT_XFERINFOFUNCTION ) {
		for ( double value : call->mProgress ) {
			lua_pushnumber ( L, value );
		}
		lua_call ( L, 5, 1 );
		// A true or non-zero answer aborts the transfer.
		bool abort = lua_isnumber ( L, -1 ) ? lua_tonumber ( L, -1 ) != 0 : lua_isboolean ( L, -1 ) && lua_toboolean ( L, -1 );
		call->mResult = abort ? 1 : 0;
	}
	else if ( call->mFunctionKey == CURLOPT_READFUNCTION ) {
		lua_pushnumber ( L, ( lua_Number )call->mSize );
		lua_call ( L, 2, 1 );
		size_t length = 0;
		const char* chunk = lua_isstring ( L, -1 ) ? lua_tolstring ( L, -1, &length ) : nullptr;
		if ( length > call->mSize ) {
			luaL_error ( L, "read callback returned %d bytes, at most %d were asked for", ( int )length, ( int )call->mSize );
		}
		if ( length ) {
			memcpy ( const_cast < char* >( call->mBytes ), chunk, length );
		}
		call->mResult = length;
	}
	else {
		lua_pushlstring ( L, call->mBytes, call->mSize );
		lua_call ( L, 2, 1 );
		// The callback answers how many bytes it took; anything else stops.
		call->mResult = lua_isnumber ( L, -1 ) && lua_tonumber ( L, -1 ) == ( lua_Number )call->mSize ? call->mSize : 0;
	}
	return 0;
}

//----------------------------------------------------------------//
// Once a callback has raised, every later call answers failResult, which
// stops the transfer; the first message stays on the stack for perform. A
// handle finalized in a callback stops the same way, without calling more.
void Callback ( CallbackCall& call, size_t failResult ) {
	LuaCurl* self = call.mSelf;
	if ( !self->mCallbackFailed && !self->mFinalized && lua_cpcall ( self->mL, RunCallback, &call ) != 0 ) {
		self->mCallbackFailed = true;
	}
	if ( self->mCallbackFailed || self->mFinalized ) {
		call.mResult = failResult;
	}
}

//----------------------------------------------------------------//
size_t Write ( char* bytes, size_t size, size_t count, void* user ) {
	CallbackCall call = { static_cast < LuaCurl* >( user ), CURLOPT_WRITEFUNCTION, CURLOPT_WRITEDATA, bytes, size * count, {}, 0 };
	Callback ( call, 0 );
	return call.mResult;
}

//----------------------------------------------------------------//
size_t Header ( char* bytes, size_t size, size_t count, void* user ) {
	CallbackCall call = { static_cast < LuaCurl* >( user ), CURLOPT_HEADERFUNCTION, CURLOPT_HEADERDATA, bytes, size * count, {}, 0 };
	Callback ( call, 0 );
	return call.mResult;
}

//----------------------------------------------------------------//
size_t Read ( char* bytes, size_t size, size_t count, void* user ) {
	CallbackCall call = { static_cast < LuaCurl* >( user ), CURLOPT_READFUNCTION, CURLOPT_READDATA, bytes, size * count, {}, 0 };
	Callback ( call, CURL_READFUNC_ABORT );
	return call.mResult;
}

//----------------------------------------------------------------//
int Progress ( void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow ) {
	CallbackCall call = { static_cast < LuaCurl* >( user ), CURLOPT_XFERINFOFUNCTION, CURLOPT_XFERINFODATA, nullptr, 0,
		{ ( double )downTotal, ( double )downNow, ( double )upTotal, ( double )upNow }, 0 };
	Callback ( call, 1 );
	return ( int )call.mResult;
}

// The callbacks a script can set, with the data pointer libcurl hands them
// and the data libcurl uses when the script clears the callback again.
struct CallbackOption {
	CURLoption mFunction;
	CURLoption mData;
	void* mTrampoline;
	void* mDefaultData;
};

//----------------------------------------------------------------//
const CallbackOption* FindCallbackOption ( CURLoption id ) {
	static const CallbackOption options [] = {
		{ CURLOPT_HEADERFUNCTION, CURLOPT_HEADERDATA, ( void* )Header, nullptr },
		{ CURLOPT_READFUNCTION, CURLOPT_READDATA, ( void* )Read, stdin },
		{ CURLOPT_WRITEFUNCTION, CURLOPT_WRITEDATA, ( void* )Write, stdout },
		{ CURLOPT_XFERINFOFUNCTION, CURLOPT_XFERINFODATA, ( void* )Progress, nullptr },
	};
	if ( id == PROGRESS_FUNCTION ) id = CURLOPT_XFERINFOFUNCTION;
	for ( const CallbackOption& option : options ) {
		if ( option.mFunction == id ) return &option;
	}
	return nullptr;
}

// 2^63: long and curl_off_t hold [ -2^63, 2^63 ) here.
const double INTEGER_LIMIT = 9223372036854775808.0;

//----------------------------------------------------------------//
// Lua numbers outside [ low, high ) are refused rather than wrapped; NaN
// and infinities fail the comparison.
bool ToInteger ( lua_State* L, int index, double low, double high, double& value ) {
	if ( lua_isboolean ( L, index )) {
		value = lua_toboolean ( L, index );
		return true;
	}
	if ( lua_type ( L, index ) != LUA_TNUMBER ) return false;
	value = std::trunc ( lua_tonumber ( L, index ));
	return value >= low && value < high;
}

//----------------------------------------------------------------//
// Strings go to libcurl as C strings: one with a zero byte inside would
// silently mean something shorter, so it is refused.
const char* CheckCString ( lua_State* L, int index ) {
	size_t length = 0;
	const char* text = luaL_checklstring ( L, index, &length );
	if ( strlen ( text ) != length ) {
		luaL_argerror ( L, index, "string contains a zero byte" );
	}
	return text;
}

//----------------------------------------------------------------//
const char* const LIST_TYPE = "curl.slist";

//----------------------------------------------------------------//
int CollectList ( lua_State* L ) {
	LuaCurlList* list = static_cast < LuaCurlList* >( luaL_checkudata ( L, 1, LIST_TYPE ));
	curl_slist_free_all ( list->mList.mHead );
	list->mList = VEXOCurlList ();
	return 0;
}

//----------------------------------------------------------------//
// Builds a header list from a table of strings and leaves its owner on the
// stack, which frees it should anything fail before the handle takes it.
LuaCurlList* PushList ( lua_State* L, int index ) {
	luaL_checktype ( L, index, LUA_TTABLE );
	LuaCurlList* list = static_cast < LuaCurlList* >( lua_newuserdata ( L, sizeof ( LuaCurlList )));
	list->mList = VEXOCurlList ();
	if ( luaL_newmetatable ( L, LIST_TYPE )) {
		lua_pushcfunction ( L, CollectList );
		lua_setfield ( L, -2, "__gc" );
	}
	lua_setmetatable ( L, -2 );

	int count = ( int )lua_objlen ( L, index );
	for ( int i = 1; i <= count; ++i ) {
		lua_rawgeti ( L, index, i );
		const char* line = lua_isstring ( L, -1 ) ? lua_tostring ( L, -1 ) : nullptr;
		if ( !line || strlen ( line ) != lua_objlen ( L, -1 )) {
			luaL_error ( L, "bad entry %d in list option (a string without zero bytes expected)", i );
		}
		if ( !list->mList.Append ( line )) {
			luaL_error ( L, "not enough memory for list option" );
		}
		lua_pop ( L, 1 );
	}
	return list;
}

//----------------------------------------------------------------//
// The handle's slot for a list option, made before the option is set, so
// that nothing can fail between libcurl taking a list and the handle.
ListSlot& AffirmListSlot ( lua_State* L, LuaCurl* self, CURLoption id ) {
	for ( uint32_t i = 0; i < self->mListCount; ++i ) {
		if ( self->mLists [ i ].mOption == id ) return self->mLists [ i ];
	}
	ListSlot* grown = static_cast < ListSlot* >( realloc ( self->mLists, ( self->mListCount + 1 ) * sizeof ( ListSlot )));
	if ( !grown ) {
		luaL_error ( L, "not enough memory for list option" );
	}
	self->mLists = grown;
	ListSlot& slot = self->mLists [ self->mListCount++ ];
	slot.mOption = id;
	slot.mList = nullptr;
	return slot;
}

//----------------------------------------------------------------//
// Keeps the value at index in the handle's environment under key.
void Keep ( lua_State* L, int key, int index ) {
	lua_getfenv ( L, 1 );
	lua_pushvalue ( L, index );
	lua_rawseti ( L, -2, key );
	lua_pop ( L, 1 );
}

//----------------------------------------------------------------//
// c:close ()
int _close ( lua_State* L ) {
	LuaCurl* self = CheckHandle ( L );
	if ( self->mL ) {
		return luaL_error ( L, "cannot close a curl handle while it performs" );
	}
	CloseHandle ( L, self );
	return 0;
}

//----------------------------------------------------------------//
// A script can call the finalizer by hand, with anything, and from one of
// the handle's own callbacks: perform then cleans up once libcurl returns.
int _collect ( lua_State* L ) {
	LuaCurl* self = static_cast < LuaCurl* >( luaL_checkudata ( L, 1, HANDLE_TYPE ));
	if ( self->mL ) {
		self->mFinalized = true;
	}
	else if ( self->mEasy ) {
		Cleanup ( self );
	}
	return 0;
}

//----------------------------------------------------------------//
// curl.escape ( text )
int _escape ( lua_State* L ) {
	size_t length = 0;
	const char* text = luaL_checklstring ( L, 1, &length );
	luaL_argcheck ( L, length <= INT32_MAX, 1, "string too long" );
	char* escaped = curl_easy_escape ( nullptr, text, ( int )length );
	if ( !escaped ) return 0;
	lua_pushstring ( L, escaped );
	curl_free ( escaped );
	return 1;
}

//----------------------------------------------------------------//
// The transfer facts getinfo answers, by their Lua names; the kind of
// each value is part of its id.
struct InfoName {
	const char* mName;
	CURLINFO mInfo;
};

const InfoName INFO_NAMES [] = {
	{ "INFO_APPCONNECT_TIME", CURLINFO_APPCONNECT_TIME },
	{ "INFO_CONDITION_UNMET", CURLINFO_CONDITION_UNMET },
	{ "INFO_CONNECT_TIME", CURLINFO_CONNECT_TIME },
	{ "INFO_CONTENT_LENGTH_DOWNLOAD", CURLINFO_CONTENT_LENGTH_DOWNLOAD_T },
	{ "INFO_CONTENT_LENGTH_UPLOAD", CURLINFO_CONTENT_LENGTH_UPLOAD_T },
	{ "INFO_CONTENT_TYPE", CURLINFO_CONTENT_TYPE },
	{ "INFO_COOKIELIST", CURLINFO_COOKIELIST },
	{ "INFO_EFFECTIVE_URL", CURLINFO_EFFECTIVE_URL },
	{ "INFO_FILETIME", CURLINFO_FILETIME_T },
	{ "INFO_FTP_ENTRY_PATH", CURLINFO_FTP_ENTRY_PATH },
	{ "INFO_HEADER_SIZE", CURLINFO_HEADER_SIZE },
	{ "INFO_HTTPAUTH_AVAIL", CURLINFO_HTTPAUTH_AVAIL },
	{ "INFO_HTTP_CODE", CURLINFO_RESPONSE_CODE },
	{ "INFO_HTTP_CONNECTCODE", CURLINFO_HTTP_CONNECTCODE },
	{ "INFO_LOCAL_IP", CURLINFO_LOCAL_IP },
	{ "INFO_LOCAL_PORT", CURLINFO_LOCAL_PORT },
	{ "INFO_NAMELOOKUP_TIME", CURLINFO_NAMELOOKUP_TIME },
	{ "INFO_NUM_CONNECTS", CURLINFO_NUM_CONNECTS },
	{ "INFO_OS_ERRNO", CURLINFO_OS_ERRNO },
	{ "INFO_PRETRANSFER_TIME", CURLINFO_PRETRANSFER_TIME },
	{ "INFO_PRIMARY_IP", CURLINFO_PRIMARY_IP },
	{ "INFO_PRIMARY_PORT", CURLINFO_PRIMARY_PORT },
	{ "INFO_PROXYAUTH_AVAIL", CURLINFO_PROXYAUTH_AVAIL },
	{ "INFO_REDIRECT_COUNT", CURLINFO_REDIRECT_COUNT },
	{ "INFO_REDIRECT_TIME", CURLINFO_REDIRECT_TIME },
	{ "INFO_REDIRECT_URL", CURLINFO_REDIRECT_URL },
	{ "INFO_REQUEST_SIZE", CURLINFO_REQUEST_SIZE },
	{ "INFO_RESPONSE_CODE", CURLINFO_RESPONSE_CODE },
	{ "INFO_SIZE_DOWNLOAD", CURLINFO_SIZE_DOWNLOAD_T },
	{ "INFO_SIZE_UPLOAD", CURLINFO_SIZE_UPLOAD_T },
	{ "INFO_SPEED_DOWNLOAD", CURLINFO_SPEED_DOWNLOAD_T },
	{ "INFO_SPEED_UPLOAD", CURLINFO_SPEED_UPLOAD_T },
	{ "INFO_SSL_ENGINES", CURLINFO_SSL_ENGINES },
	{ "INFO_SSL_VERIFYRESULT", CURLINFO_SSL_VERIFYRESULT },
	{ "INFO_STARTTRANSFER_TIME", CURLINFO_STARTTRANSFER_TIME },
	{ "INFO_TOTAL_TIME", CURLINFO_TOTAL_TIME },
};

//----------------------------------------------------------------//
// A numeric info, of the type its id says, pushed when libcurl has it.
template < typename VALUE >
CURLcode PushNumberInfo ( lua_State* L, CURL* easy, CURLINFO info ) {
	VALUE value = 0;
	CURLcode code = curl_easy_getinfo ( easy, info, &value );
	if ( code == CURLE_OK ) lua_pushnumber ( L, ( lua_Number )value );
	return code;
}

//----------------------------------------------------------------//
// c:getinfo ( info )
int _getinfo ( lua_State* L ) {
	LuaCurl* self = CheckHandle ( L );
	lua_Number number = luaL_checknumber ( L, 2 );

	// Only the listed ids are passed on: libcurl writes through the pointer
	// according to the id, so an unknown one could write past the result.
	const InfoName* found = nullptr;
	for ( const InfoName& name : INFO_NAMES ) {
		if (( lua_Number )name.mInfo == number ) found = &name;
	}
	luaL_argcheck ( L, found, 2, "unknown curl info" );
	CURLINFO info = found->mInfo;

	CURLcode code = CURLE_OK;
	switch ( info & CURLINFO_TYPEMASK ) {
		case CURLINFO_STRING: {
			char* text = nullptr;
			code = curl_easy_getinfo ( self->mEasy, info, &text );
			if ( code == CURLE_OK ) {
				if ( text ) lua_pushstring ( L, text ); else lua_pushnil ( L );
			}
			break;
		}
		case CURLINFO_LONG:
			code = PushNumberInfo < long >( L, self->mEasy, info );
			break;
		case CURLINFO_DOUBLE:
			code = PushNumberInfo < double >( L, self->mEasy, info );
			break;
		case CURLINFO_OFF_T:
			code = PushNumberInfo < curl_off_t >( L, self->mEasy, info );
			break;
		case CURLINFO_SLIST: {
			curl_slist* list = nullptr;
			code = curl_easy_getinfo ( self->mEasy, info, &list );
			if ( code == CURLE_OK ) {
				lua_newtable ( L );
				int index = 1;
				for ( curl_slist* item = list; item; item = item->next ) {
					lua_pushstring ( L, item->data );
					lua_rawseti ( L, -2, index++ );
				}
				curl_slist_free_all ( list );
			}
			break;
		}
	}
	if ( code != CURLE_OK ) {
		self->mErrorText [ 0 ] = 0;
		return PushResult ( L, self, code );
	}
	return 1;
}

//----------------------------------------------------------------//
// curl.new ()
int _new ( lua_State* L ) {
	LuaCurl* self = static_cast < LuaCurl* >( lua_newuserdata ( L, sizeof ( LuaCurl )));
	memset ( self, 0, sizeof ( LuaCurl ));
	self->mEnvRef = LUA_NOREF;
	luaL_getmetatable ( L, HANDLE_TYPE );
	lua_setmetatable ( L, -2 );
	lua_newtable ( L );
	lua_setfenv ( L, -2 );

	self->mEasy = curl_easy_init ();
	if ( !self->mEasy ) {
		return luaL_error ( L, "cannot create a curl handle" );
	}
	curl_easy_setopt ( self->mEasy, CURLOPT_ERRORBUFFER, self->mErrorText );
	return 1;
}

//----------------------------------------------------------------//
// c:perform ()
int _perform ( lua_State* L ) {
	LuaCurl* self = CheckHandle ( L );
	if ( self->mL ) {
		return luaL_error ( L, "curl handle is already performing" );
	}
	lua_settop ( L, 1 );
	lua_getfenv ( L, 1 );
	self->mEnvRef = luaL_ref ( L, LUA_REGISTRYINDEX );
	self->mL = L;
	self->mCallbackFailed = false;
	self->mErrorText [ 0 ] = 0;

	CURLcode code = curl_easy_perform ( self->mEasy );

	self->mL = nullptr;
	luaL_unref ( L, LUA_REGISTRYINDEX, self->mEnvRef );
	self->mEnvRef = LUA_NOREF;

	if ( self->mFinalized ) {
		CloseHandle ( L, self );
		lua_pushnil ( L );
		lua_pushstring ( L, "the curl handle was finalized during perform" );
		lua_pushnumber ( L, code );
		return 3;
	}
	if ( self->mCallbackFailed ) {
		// The callback's own error says more than libcurl's abort code.
		lua_pushnil ( L );
		lua_pushvalue ( L, 2 );
		lua_pushnumber ( L, code );
		return 3;
	}
	return PushResult ( L, self, code );
}

//----------------------------------------------------------------//
// c:setopt ( option, value )
int _setopt ( lua_State* L ) {
	LuaCurl* self = CheckHandle ( L );
	lua_settop ( L, 3 );
	double number = 0;
	luaL_argcheck ( L, ToInteger ( L, 2, 0, INT32_MAX, number ), 2, "curl option expected" );
	const curl_easyoption* option = curl_easy_option_by_id ( CURLoption ( number ));
	luaL_argcheck ( L, option, 2, "unknown curl option" );
	CURLoption id = option->id;
	bool clear = lua_isnoneornil ( L, 3 );
	CURLcode code = CURLE_OK;
	self->mErrorText [ 0 ] = 0;

	// Post data is copied, so the Lua string need not outlive the call.
	if ( id == CURLOPT_POSTFIELDS || id == CURLOPT_COPYPOSTFIELDS ) {
		size_t length = 0;
		const char* data = clear ? nullptr : luaL_checklstring ( L, 3, &length );
		code = curl_easy_setopt ( self->mEasy, CURLOPT_POSTFIELDSIZE_LARGE, ( curl_off_t )( clear ? -1 : ( curl_off_t )length ));
		if ( code == CURLE_OK ) code = curl_easy_setopt ( self->mEasy, CURLOPT_COPYPOSTFIELDS, data );
		return PushResult ( L, self, code );
	}

	switch ( option->type ) {
		case CURLOT_LONG:
		case CURLOT_VALUES: {
			luaL_argcheck ( L, ToInteger ( L, 3, -INTEGER_LIMIT, INTEGER_LIMIT, number ), 3, "integer or boolean expected" );
			code = curl_easy_setopt ( self->mEasy, id, ( long )number );
			break;
		}
		case CURLOT_OFF_T: {
			luaL_argcheck ( L, ToInteger ( L, 3, -INTEGER_LIMIT, INTEGER_LIMIT, number ), 3, "integer expected" );
			code = curl_easy_setopt ( self->mEasy, id, ( curl_off_t )number );
			break;
		}
		case CURLOT_STRING: {
			code = curl_easy_setopt ( self->mEasy, id, clear ? nullptr : CheckCString ( L, 3 ));
			break;
		}
		case CURLOT_SLIST: {
			// The list a running transfer reads stays until it ends.
			if ( self->mL ) {
				return luaL_error ( L, "cannot change a list option while the curl handle performs" );
			}
			LuaCurlList* list = clear ? nullptr : PushList ( L, 3 );
			ListSlot& slot = AffirmListSlot ( L, self, id );
			code = curl_easy_setopt ( self->mEasy, id, list ? list->mList.mHead : nullptr );
			if ( code == CURLE_OK ) {
				curl_slist_free_all ( slot.mList );
				slot.mList = list ? list->mList.mHead : nullptr;
				if ( list ) list->mList = VEXOCurlList ();
			}
			break;
		}
		case CURLOT_CBPTR: {
			// The data handed to a Lua callback stays on the Lua side.
			Keep ( L, id, 3 );
			break;
		}
		case CURLOT_FUNCTION: {
			const CallbackOption* callback = FindCallbackOption ( id );
			luaL_argcheck ( L, callback, 2, "this curl callback is not available to scripts" );
			if ( !clear ) luaL_checktype ( L, 3, LUA_TFUNCTION );
			code = curl_easy_setopt ( self->mEasy, callback->mFunction, clear ? nullptr : callback->mTrampoline );
			if ( code == CURLE_OK ) code = curl_easy_setopt ( self->mEasy, callback->mData, clear ? callback->mDefaultData : self );
			if ( code == CURLE_OK ) Keep ( L, callback->mFunction, 3 );
			break;
		}
		default:
			return luaL_argerror ( L, 2, "this curl option is not available to scripts" );
	}
	return PushResult ( L, self, code );
}

//----------------------------------------------------------------//
// curl.unescape ( text )
int _unescape ( lua_State* L ) {
	size_t length = 0;
	const char* text = luaL_checklstring ( L, 1, &length );
	luaL_argcheck ( L, length <= INT32_MAX, 1, "string too long" );
	int decodedLength = 0;
	char* decoded = curl_easy_unescape ( nullptr, text, ( int )length, &decodedLength );
	if ( !decoded ) return 0;
	lua_pushlstring ( L, decoded, ( size_t )decodedLength );
	curl_free ( decoded );
	return 1;
}

} // namespace

//----------------------------------------------------------------//
extern "C" int luaopen_luacurl ( lua_State* L ) {
	static const luaL_Reg methods [] = {
		{ "close", _close },
		{ "getinfo", _getinfo },
		{ "perform", _perform },
		{ "setopt", _setopt },
		{ nullptr, nullptr },
	};
	static const luaL_Reg functions [] = {
		{ "escape", _escape },
		{ "new", _new },
		{ "unescape", _unescape },
		{ nullptr, nullptr },
	};

	luaL_newmetatable ( L, HANDLE_TYPE );
	lua_newtable ( L );
	luaL_register ( L, nullptr, methods );
	lua_setfield ( L, -2, "__index" );
	lua_pushcfunction ( L, _collect );
	lua_setfield ( L, -2, "__gc" );
	lua_pop ( L, 1 );

	// Global "curl", also what require "luacurl" answers.
	luaL_register ( L, "curl", functions );
	lua_getfield ( L, LUA_REGISTRYINDEX, "_LOADED" );
	lua_pushvalue ( L, -2 );
	lua_setfield ( L, -2, "luacurl" );
	lua_pop ( L, 1 );

	for ( const curl_easyoption* option = curl_easy_option_next ( nullptr ); option; option = curl_easy_option_next ( option )) {
		lua_pushfstring ( L, "OPT_%s", option->name );
		lua_pushnumber ( L, option->id );
		lua_rawset ( L, -3 );
	}
	for ( const InfoName& name : INFO_NAMES ) {
		lua_pushnumber ( L, name.mInfo );
		lua_setfield ( L, -2, name.mName );
	}
	return 1;
}
