// VEXOLuaState: the engine's view of one lua_State. Every Lua method and every
// engine call into Lua goes through it: typed getters that never convert
// between Lua types, pushers, signature checks, object casts, protected calls,
// stack traces and the string codecs of the data classes.
#pragma once

#include "core/VEXOInlineAtLink.h"
#include "core/VEXOConvert.h"
#include "foundation/STLString.h"
#include "foundation/TQBox.h"
#include "foundation/TQColorVec.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec2D.h"
#include "foundation/TQMetaVec3D.h"
#include "foundation/TQMetaVec4D.h"

#include <lua.h>
#include <lauxlib.h>

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <typeinfo>

class TQMemStream;
class TQStreamReader;
class TQStreamWriter;
class VEXOLuaObject;
class VEXOLuaRef;

//================================================================//
// VEXOLuaUserdata
//================================================================//
// The block of every userdata that stands for an engine object. The tag tells
// it apart from userdata made by other libraries (files, sockets), whose
// blocks must never be read as an object pointer.
struct VEXOLuaUserdata {
	VEXOLuaObject*	mObject;	// null once the object has been destroyed
	const void*		mTag;

	static const void* const TAG;
};

//================================================================//
// VEXOLuaState
//================================================================//
class VEXOLuaState {
public:

	lua_State*		mState = nullptr;

	//----------------------------------------------------------------//
					VEXOLuaState		() = default;
					VEXOLuaState		( lua_State* L ) : mState ( L ) {}
	virtual			~VEXOLuaState		() = default;

	operator lua_State* () const { return this->mState; }

	// stack and types
	int				AbsIndex			( int idx ) const {
						return ( idx < 0 && idx > LUA_REGISTRYINDEX ) ? lua_gettop ( this->mState ) + idx + 1 : idx;
					}
	bool			CheckParams			( int idx, const char* signature, bool verbose = true );
	// False, with the position logged, when a number from idx to the top is
	// NaN, an infinity or too large for a float.
	bool			CheckFinite			( int idx );
	void			CopyToTop			( int idx ) { lua_pushvalue ( this->mState, idx ); }
	int				GetTop				() const { return lua_gettop ( this->mState ); }
	bool			IsTableOrUserdata	( int idx ) const;
	bool			IsType				( int idx, int type ) const { return lua_type ( this->mState, idx ) == type; }
	void			MoveToTop			( int idx );
	void			Pop					( int count ) { lua_pop ( this->mState, count ); }
	static const char* TypeNameOf		( int type );

	// getters: the default unless the value has exactly the expected Lua type
	template < typename TYPE >
	TYPE			GetValue			( int idx, TYPE value );

	// Six numbers from idx: minimum x, y, z, then maximum x, y, z (each 0 by default).
	TQBox			GetBox				( int idx );
	// Four numbers from idx, each with its own default.
	TQColorVec		GetColor			( int idx, float r, float g, float b, float a );
	// The same packed, red in the low byte; channels are clamped to 0..1.
	uint32_t		GetColor32			( int idx, float r, float g, float b, float a );
	void			GetField			( int idx, const char* key );
	void			GetField			( int idx, int key );
	template < typename TYPE >
	TYPE			GetField			( int idx, const char* key, TYPE value );
	bool			GetFieldWithType	( int idx, const char* key, int type );
	bool			GetFieldWithType	( int idx, int key, int type );
	// Four numbers from idx: minimum x, y, then maximum x, y (each 0 by
	// default), taken as they stand.
	TQRect			GetRect				( int idx );

	// Defined with VEXOLuaObject, which the cast needs complete.
	template < typename TYPE >
	TYPE*			GetLuaObject		( int idx, bool verbose );
	// The object behind an engine userdata, before any cast; null otherwise.
	VEXO_INLINE_AT_LINK VEXOLuaObject* GetLuaObjectBase ( int idx ) const;
	void*			GetPtrUserData		( int idx ) const;
	VEXOLuaRef		GetStrongRef		( int idx );
	VEXOLuaRef		GetWeakRef			( int idx );

	// pushers
	void			Push				() { lua_pushnil ( this->mState ); }
	void			Push				( bool value ) { lua_pushboolean ( this->mState, value ? 1 : 0 ); }
	void			Push				( const char* value ) { lua_pushstring ( this->mState, value ); }
	void			Push				( double value ) { lua_pushnumber ( this->mState, value ); }
	void			Push				( float value ) { lua_pushnumber ( this->mState, value ); }
	void			Push				( int value ) { lua_pushnumber ( this->mState, value ); }
	void			Push				( unsigned short value ) { lua_pushnumber ( this->mState, value ); }
	void			Push				( unsigned int value ) { lua_pushnumber ( this->mState, value ); }
	// 64-bit counts are exact up to 2^53.
	void			Push				( unsigned long value ) { lua_pushnumber ( this->mState, ( lua_Number )value ); }
	void			Push				( unsigned long long value ) { lua_pushnumber ( this->mState, ( lua_Number )value ); }
	// Light userdata: pointers only, never an integer.
	void			Push				( void* value ) { lua_pushlightuserdata ( this->mState, value ); }
	void			Push				( lua_CFunction value ) { lua_pushcfunction ( this->mState, value ); }
	void			Push				( const STLString& value ) { lua_pushlstring ( this->mState, value.data (), value.size ()); }
	void			Push				( VEXOLuaObject* object );
	// The math types push their components; these and the pushes of several
	// values return how many they pushed, for a handler's return.
	template < typename TYPE >
	int				Push				( const TQMetaVec2D < TYPE >& value ) { return this->Push ( value.mX, value.mY ); }
	template < typename TYPE >
	int				Push				( const TQMetaVec3D < TYPE >& value ) { return this->Push ( value.mX, value.mY, value.mZ ); }
	template < typename TYPE >
	int				Push				( const TQMetaVec4D < TYPE >& value ) { return this->Push ( value.mX, value.mY, value.mZ, value.mW ); }
	int				Push				( const TQColorVec& value ) { return this->Push ( value.mR, value.mG, value.mB, value.mA ); }
	template < typename FIRST, typename SECOND, typename... REST >
	int				Push				( const FIRST& first, const SECOND& second, const REST&... rest );
	void*			PushPtrUserData		( void* ptr );
	bool			PushRef				( VEXOLuaRef& ref );

	// Only on a table or a full userdata (an engine object's member table).
	template < typename TYPE >
	void			SetField			( int idx, const char* key, TYPE value );

	// What a class's one list of saved fields is walked with, each field
	// named as visit ( key, field ): the reader reads it from the table at
	// idx (a missing key, or a value of another type, leaves the field as it
	// is), the writer writes it there.
	auto			FieldReader			( int idx ) {
		return [ this, idx ]( const char* key, auto& field ) {
			field = this->GetField < std::decay_t < decltype ( field )> >( idx, key, field );
		};
	}
	auto			FieldWriter			( int idx ) {
		return [ this, idx ]( const char* key, const auto& field ) {
			this->SetField ( idx, key, field );
		};
	}

	// tables
	void			CloneTable			( int idx );
	// Pushes three slots (key, key copy, value); TableIterNext advances them.
	int				TableIterBegin		( int idx );
	bool			TableIterNext		( int itr );

	// calls
	int				DebugCall			( int nArgs, int nResults );
	// luaL_loadfile through the virtual file system, so that a script inside
	// a mounted archive loads too: the same results and messages.
	int				LoadFile			( const char* fileName );
	bool			PrintErrors			( FILE* file, int status );
	void			RegisterModule		( int idx, const char* name, bool autoLoad );
	void			RegisterModule		( lua_CFunction loader, const char* name, bool autoLoad );
	int				Run					( const void* chunk, size_t size, int nArgs, int nResults );

	// stack traces
	STLString		GetStackTrace		( int level );
	void			PrintStackTrace		( FILE* file, int level );

	// Pushes the stream's bytes as one string, its cursor left where it
	// stands; false, with a line naming
	// what they are and nothing pushed, when the copy cannot be had.
	bool			PushStreamBytes		( TQMemStream& stream, const char* what );

	// string codecs: true when a result string was pushed
	bool			Base64Decode		( int idx );
	bool			Base64Encode		( int idx );
	bool			Deflate				( int idx, int level, int windowBits );
	bool			HexDecode			( int idx );
	bool			HexEncode			( int idx );
	bool			Inflate				( int idx, int windowBits );

	// typeName is the class found; expected, the class asked for.
	void			ReportBadCast		( int idx, const char* typeName, const std::type_info& expected );

private:
	bool			Decode				( int idx, TQStreamReader& reader );
	bool			Encode				( int idx, TQStreamWriter& writer );
	// PushStreamBytes of a codec's result; false, with a line, when the
	// result lost bytes for lack of memory.
	bool			PushCodecResult		( TQMemStream& result );
	lua_Number		GetNumber			( int idx, bool& found ) const;
	// The number at idx, saturated into an unsigned type; the default otherwise.
	template < typename TYPE >
	TYPE			GetUnsigned			( int idx, TYPE value ) const {
		bool found;
		lua_Number number = this->GetNumber ( idx, found );
		return found ? VEXOConvert::ToUnsigned < TYPE >( number ) : value;
	}
};

//================================================================//
// VEXOScopedLuaState
//================================================================//
// Puts the stack back to its height at construction when it goes out of
// scope. Moving hands that duty to the new owner.
class VEXOScopedLuaState : public VEXOLuaState {
public:
					VEXOScopedLuaState	( lua_State* L );
					VEXOScopedLuaState	( const VEXOLuaState& state );
					VEXOScopedLuaState	( VEXOScopedLuaState&& other ) noexcept;
					~VEXOScopedLuaState	() override;

					VEXOScopedLuaState	( const VEXOScopedLuaState& ) = delete;
	VEXOScopedLuaState& operator=		( const VEXOScopedLuaState& ) = delete;
	VEXOScopedLuaState& operator=		( VEXOScopedLuaState&& ) = delete;

	int				GetRestoreTop		() const { return this->mRestoreTop; }

private:
	int				mRestoreTop;
};

//================================================================//
// getters
//================================================================//

//----------------------------------------------------------------//
inline lua_Number VEXOLuaState::GetNumber ( int idx, bool& found ) const {
	found = lua_type ( this->mState, idx ) == LUA_TNUMBER;
	return found ? lua_tonumber ( this->mState, idx ) : 0;
}

//----------------------------------------------------------------//
template <> inline bool VEXOLuaState::GetValue < bool >( int idx, bool value ) {
	return lua_type ( this->mState, idx ) == LUA_TBOOLEAN ? lua_toboolean ( this->mState, idx ) != 0 : value;
}

//----------------------------------------------------------------//
template <> inline const char* VEXOLuaState::GetValue < const char* >( int idx, const char* value ) {
	return lua_type ( this->mState, idx ) == LUA_TSTRING ? lua_tostring ( this->mState, idx ) : value;
}

//----------------------------------------------------------------//
template <> inline STLString VEXOLuaState::GetValue < STLString >( int idx, STLString value ) {
	if ( lua_type ( this->mState, idx ) != LUA_TSTRING ) return value;
	size_t size;
	const char* text = lua_tolstring ( this->mState, idx, &size );
	return STLString ( text, size );
}

//----------------------------------------------------------------//
template <> inline double VEXOLuaState::GetValue < double >( int idx, double value ) {
	bool found;
	lua_Number number = this->GetNumber ( idx, found );
	return found ? number : value;
}

//----------------------------------------------------------------//
template <> inline float VEXOLuaState::GetValue < float >( int idx, float value ) {
	bool found;
	lua_Number number = this->GetNumber ( idx, found );
	return found ? ( float )number : value;
}

//----------------------------------------------------------------//
template <> inline int VEXOLuaState::GetValue < int >( int idx, int value ) {
	bool found;
	lua_Number number = this->GetNumber ( idx, found );
	return found ? VEXOConvert::ToSigned < int >( number ) : value;
}

//----------------------------------------------------------------//
// The narrow signed types keep the low bits of the 32-bit result.
template <> inline signed char VEXOLuaState::GetValue < signed char >( int idx, signed char value ) {
	bool found;
	lua_Number number = this->GetNumber ( idx, found );
	return found ? ( signed char )VEXOConvert::ToSigned < int >( number ) : value;
}

//----------------------------------------------------------------//
template <> inline short VEXOLuaState::GetValue < short >( int idx, short value ) {
	bool found;
	lua_Number number = this->GetNumber ( idx, found );
	return found ? ( short )VEXOConvert::ToSigned < int >( number ) : value;
}

//----------------------------------------------------------------//
template <> inline unsigned char VEXOLuaState::GetValue < unsigned char >( int idx, unsigned char value ) {
	return this->GetUnsigned ( idx, value );
}

//----------------------------------------------------------------//
template <> inline unsigned short VEXOLuaState::GetValue < unsigned short >( int idx, unsigned short value ) {
	return this->GetUnsigned ( idx, value );
}

//----------------------------------------------------------------//
// Ids, counts and flags.
template <> inline unsigned int VEXOLuaState::GetValue < unsigned int >( int idx, unsigned int value ) {
	return this->GetUnsigned ( idx, value );
}

//----------------------------------------------------------------//
template <> inline unsigned long VEXOLuaState::GetValue < unsigned long >( int idx, unsigned long value ) {
	return this->GetUnsigned ( idx, value );
}

//----------------------------------------------------------------//
template <> inline unsigned long long VEXOLuaState::GetValue < unsigned long long >( int idx, unsigned long long value ) {
	return this->GetUnsigned ( idx, value );
}

//----------------------------------------------------------------//
// Light userdata only; a number is never taken for a pointer.
template <> inline void* VEXOLuaState::GetValue < void* >( int idx, void* value ) {
	return lua_type ( this->mState, idx ) == LUA_TLIGHTUSERDATA ? lua_touserdata ( this->mState, idx ) : value;
}

//----------------------------------------------------------------//
template < typename TYPE >
TYPE VEXOLuaState::GetField ( int idx, const char* key, TYPE value ) {
	this->GetField ( idx, key );
	TYPE result = this->GetValue < TYPE >( -1, value );
	lua_pop ( this->mState, 1 );
	return result;
}

//================================================================//
// pushers
//================================================================//

//----------------------------------------------------------------//
template < typename FIRST, typename SECOND, typename... REST >
int VEXOLuaState::Push ( const FIRST& first, const SECOND& second, const REST&... rest ) {
	int top = lua_gettop ( this->mState );
	this->Push ( first );
	this->Push ( second );
	( this->Push ( rest ), ... );
	return lua_gettop ( this->mState ) - top;
}

//----------------------------------------------------------------//
template < typename TYPE >
void VEXOLuaState::SetField ( int idx, const char* key, TYPE value ) {
	if ( !this->IsTableOrUserdata ( idx )) return;
	idx = this->AbsIndex ( idx );
	this->Push ( value );
	lua_setfield ( this->mState, idx, key );
}
