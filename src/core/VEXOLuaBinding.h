// VEXOLuaBinding: the binding block, where a Lua class states its Lua face
// once, in its .cpp: its name (the C++ class name), factory or singleton,
// its bases, its constants and its methods. Methods are bound straight to
// C++ members (the signature letters, the argument reads and the pushes of
// the results come from the member's types; defaults come from the row) or
// are hand-written handlers of the block, which only the .cpp sees.
//
//	// the class's header, first in its body:
//	class VEXOTimer : public VEXOAction, public virtual VEXONode {
//		VEXO_LUA_CLASS
//	public:
//		...
//
//	// its .cpp:
//	VEXO_LUA_FACTORY ( VEXOTimer, VEXOAction, VEXONode ) {
//
//		// timer:setSpan ( [ start, ] end )
//		static int _setSpan ( lua_State* L ) { VEXO_LUA_SETUP ( VEXOTimer, "UN" ) ... }
//
//		static constexpr VEXOLuaConst CONSTANTS [] = {
//			VEXO_CONST ( NORMAL ),
//		};
//		static constexpr VEXOLuaRow METHODS [] = {
//			Get < &VEXOTimer::mSpeed >( "getSpeed" ),
//			Method < &VEXOTimer::SetMode >( "setMode", NORMAL ),			// "Un"
//			Handler ( "setSpan", _setSpan ),
//			Method < &VEXOTimer::SetTime >( "setTime", 0.0f ).CheckSelfOnly (),
//		};
//	};
//
//	VEXOTimer::VEXOTimer () {
//		LuaBinding::SetType ( this );
//	}
//
//	// its layer's class list (VEXOLuaRegistration.h), which the layer's
//	// start-up adds to its VEXOLuaStartup:
//	VEXO_LUA_CLASS_ROW ( VEXOTimer ),
//
// The row reference.
//
// In the class body, first:
//	VEXO_LUA_CLASS					a class with a block of its own kind
//	VEXO_LUA_BASE_CLASS				a base that is never registered itself
//	VEXO_LUA_JOINING_BASE_CLASS		a base whose C++ bases each have a class
//
// Blocks, in the .cpp, naming the class's C++ bases that have blocks:
//	VEXO_LUA_FACTORY ( T, BASES... )	scripts create objects with "new"
//	VEXO_LUA_SINGLETON ( T, BASES... )	a context singleton; its METHODS are
//										class functions called with a dot or a colon
//	VEXO_LUA_BASE ( T, BASES... )		gives its tables to derived classes
//
// A block's tables, each sorted by name (checked when it compiles):
//	CONSTANTS			VEXOLuaConst rows of the class table
//	METHODS				the interface table's methods (a singleton's: its
//						class functions, self the singleton)
//	CLASS_FUNCTIONS		the class table's functions of a factory or a base
// and its hooks for what no row can say, with the table on top of the stack:
//	static void AddToClassTable ( VEXOLuaState& state );
//	static void AddToInterface ( VEXOLuaState& state );
//
// Constants:
//	VEXO_CONST ( NAME )					the C++ constant of that name
//	VEXO_CONST_OF ( SCOPE, NAME )		one of another scope (a foundation enum)
//	{ "NAME", value }					a number, boolean or string
//
// Rows:
//	Method < &T::F >( "name", defaults... )
//		a member function (in CLASS_FUNCTIONS, or a singleton's, a function);
//		the defaults are those of the last parameters, given as the parameter
//		types take them. Its result is pushed: a number, boolean, string, an
//		object (nil while null), a math type's components, or a std::tuple's
//		values; void pushes nothing.
//	Command < &T::F >( "name", defaults... )
//		a member function whose last parameter is the calling lua_State*, on
//		which it logs why it refuses; scripts get no result.
//	Get < &T::mField >( "name" )			pushes a field
//	GetObject < &T::mField >( "name" )		pushes an object field, nothing while null
//	Set < &T::mField >( "name" [, default ] )	stores its argument in a field
//	SetRange < &T::mField >( "name" [, min ] )
//		sets a pair field (mX, mY and Init) from ( min [, max ] ), checked as
//		"UN", max defaulting to min
//	a parameter of type VEXOLuaCount < MOST >
//		a count from 0 to MOST; another number is refused with a log line
//	Reserve < &T::Reserve, sizeof ( ELEMENT ) >( "name" )
//		"UN": the count checked for elements of that size and handed to
//		bool Reserve ( uint32_t count ); a refusal is logged
//	Handler ( "name", _handler )			a hand-written lua_CFunction
//	row.Signature ( "..." )
//		the check a bound row makes when it is not the one its types give
//	row.CheckSelfOnly ()
//		a method that checks self alone: its other arguments are read as
//		they come, one of another type (or none) as its default
//
// Signature letters, from a parameter's type: 'N' a number (arithmetic and
// enum types), 'B' a boolean, 'S' a string (const char*, STLString), 'L' a
// pointer (void*, light userdata), 'U' an engine object; an instance method
// has 'U' first for self. A parameter with a default takes the lower-case
// letter: that type or nil. Hand-written signatures use the letters of
// VEXOLuaSignature.h, 'C', 'F', 'T' and '*' too.
//
// Hand-written handlers begin with a prologue (VEXOLuaSetup.h):
//	VEXO_LUA_SETUP ( T, "UN" )			checks, fetches self, returns 0 on a mismatch
//	VEXO_LUA_SETUP_GUARDED ( T, "UN" )	then T's IsLuaReady, as bound rows do
//	VEXO_LUA_SETUP_READY ( T, "UN", IsPlayerReady )	the same with another
//										readiness of T's standing in for IsLuaReady
//	VEXO_LUA_SETUP_STATIC ( "SN" )		a class function's: no self
//	VEXO_LUA_SETUP_SINGLETON ( T, "SN" )	a singleton's: the check, then the
//										singleton as self, returning 0 without one
//
// A class whose methods all need something of self (an object it wraps)
// declares bool IsLuaReady ( lua_State* L ) const, which logs and answers
// false when it is missing; every bound row of its block and of its derived
// classes' blocks runs it after the signature's check.
//
// What a call costs: a bound row's signature is compiled with it, its check
// reads the argument slots in one pass, self comes from the userdata block
// with a cast that is free for the object's own class, and results are
// pushed straight from the member's value. Only a row with defaults or a
// signature of its own reads one upvalue, itself.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaClass.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSingletonClass.h"
#include "core/VEXOLuaSetup.h"
#include "foundation/STLString.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

//================================================================//
// declarations in the class
//================================================================//

// First in the body of a class that has a block of its own kind (factory
// or singleton); the class body goes on in its private part.
#define VEXO_LUA_CLASS \
	public: \
		struct LuaBinding; \
		static VEXOLuaClass*	AffirmLuaClass		(); \
		VEXOLuaClass*			GetLuaClass			() override { return AffirmLuaClass (); } \
		const char*				TypeName			() const override; \
	private:

// The same for a base class that is not registered itself: its block gives
// its methods and constants to the classes derived from it.
#define VEXO_LUA_BASE_CLASS \
	public: \
		struct LuaBinding; \
		const char*				TypeName			() const override; \
	private:

// The same for a base class whose C++ bases each have a Lua class of their
// own: its objects are always of a class derived from it, so it has none.
#define VEXO_LUA_JOINING_BASE_CLASS \
	public: \
		struct LuaBinding; \
		VEXOLuaClass*			GetLuaClass			() override { return nullptr; } \
		const char*				TypeName			() const override; \
	private:

//================================================================//
// blocks
//================================================================//

#define VEXO_LUA_BLOCK(TYPE, KIND, ...) \
	const char* TYPE::TypeName () const { return #TYPE; } \
	struct TYPE::LuaBinding : VEXOLuaBlock < TYPE, KIND, __VA_ARGS__ >

// A class scripts create with "new".
#define VEXO_LUA_FACTORY(TYPE, ...) \
	VEXOLuaClass* TYPE::AffirmLuaClass () { return AffirmGlobal < VEXOLuaFactoryClass < TYPE > >(); } \
	VEXO_LUA_BLOCK ( TYPE, VEXOLuaKind::FACTORY, __VA_ARGS__ )

// A context singleton: its methods are class functions, called with a dot
// or a colon, whose self is the singleton.
#define VEXO_LUA_SINGLETON(TYPE, ...) \
	VEXOLuaClass* TYPE::AffirmLuaClass () { return AffirmGlobal < VEXOLuaSingletonClass < TYPE > >(); } \
	VEXO_LUA_BLOCK ( TYPE, VEXOLuaKind::SINGLETON, __VA_ARGS__ )

// A base class that is never registered itself.
#define VEXO_LUA_BASE(TYPE, ...) \
	VEXO_LUA_BLOCK ( TYPE, VEXOLuaKind::BASE, __VA_ARGS__ )

// The prologue of a hand-written handler of a class with IsLuaReady ( L ):
// the checks its bound rows make, the guard's after the signature's.
#define VEXO_LUA_SETUP_GUARDED(type, signature) \
	VEXO_LUA_SETUP ( type, signature ) \
	if ( !VEXOLuaBinder::Guard ( state, *self )) return 0;

// The same for a handler that needs more of self than IsLuaReady asks:
// READY, a member bool READY ( lua_State* L ) const of the class that logs
// and answers false, stands in for it; the finite-number check stays.
#define VEXO_LUA_SETUP_READY(type, signature, READY) \
	VEXO_LUA_SETUP ( type, signature ) \
	if ( !VEXOLuaBinder::Guard ( state, *self, &type::READY )) return 0;

// The prologue of a singleton's hand-written function: the check, then the
// singleton as 'self'; no results while there is none.
#define VEXO_LUA_SETUP_SINGLETON(type, signature) \
	VEXO_LUA_SETUP_STATIC ( signature ) \
	type* self = GetGlobal < type >(); \
	if ( !self ) return 0;

// A constant of the class table named as the C++ constant.
#define VEXO_CONST(NAME) VEXOLuaConst { #NAME, NAME }

// The same for a constant of another scope (an enum of a foundation type).
#define VEXO_CONST_OF(SCOPE, NAME) VEXOLuaConst { #NAME, SCOPE::NAME }

enum class VEXOLuaKind {
	BASE,
	FACTORY,
	SINGLETON,
};

//================================================================//
// VEXOLuaValue
//================================================================//
// A value a row keeps for Lua: a constant's, or a parameter's default.
struct VEXOLuaValue {

	enum Type : uint8_t {
		NIL,
		BOOLEAN,
		NUMBER,
		STRING,
	};

	Type			mType = NIL;
	bool			mBoolean = false;
	double			mNumber = 0.0;
	const char*		mString = nullptr;

	constexpr VEXOLuaValue () = default;
	constexpr VEXOLuaValue ( std::nullptr_t ) {}
	constexpr VEXOLuaValue ( bool value ) : mType ( BOOLEAN ), mBoolean ( value ) {}
	constexpr VEXOLuaValue ( const char* value ) : mType ( value ? STRING : NIL ), mString ( value ) {}

	template < typename VALUE, typename = std::enable_if_t < std::is_arithmetic_v < VALUE > || std::is_enum_v < VALUE > > >
	constexpr VEXOLuaValue ( VALUE value ) : mType ( NUMBER ), mNumber ( static_cast < double >( value )) {}

	void			Push				( lua_State* L ) const;
};

//================================================================//
// VEXOLuaCount
//================================================================//
// A parameter of a bound method that is a count of things a script gives,
// from 0 to MOST (a grid's columns): any other number (negative, NaN, too
// large) is refused with a log line, VEXOLuaReadCount's, and the call does
// nothing. C++ callers pass the number as it is.
template < uint32_t MOST >
struct VEXOLuaCount {
	uint32_t		mValue = 0;

	constexpr VEXOLuaCount () = default;
	constexpr VEXOLuaCount ( uint32_t value ) : mValue ( value ) {}
	constexpr operator uint32_t () const { return this->mValue; }
};

//================================================================//
// VEXOLuaConst
//================================================================//
// A constant of the class table. A computed constant (an attribute id, which
// carries the type id of its class) gets its value at registration.
struct VEXOLuaConst {
	const char*		mName;
	VEXOLuaValue	mValue;
	lua_Number		( *mCompute )( lua_Number ) = nullptr;

	void			Register			( VEXOLuaState& state ) const;
};

//================================================================//
// VEXOLuaRow
//================================================================//
// A function of a table: a bound member or a hand-written handler.
// A row that its function reads (for its defaults or its own signature) is
// that function's one upvalue, so rows live in static tables.
struct VEXOLuaRow {

	static const uint32_t MAX_DEFAULTS = 12;

	const char*		mName = nullptr;
	lua_CFunction	mFunction = nullptr;
	// The same call checked by mSignature; null for a hand-written handler,
	// which checks its own.
	lua_CFunction	mSignedFunction = nullptr;
	VEXOLuaSignature mSignature { "" };
	VEXOLuaValue	mDefaults [ MAX_DEFAULTS ] = {};
	// Set when mFunction reads the row, and for a singleton's bound rows,
	// which drop the singleton a colon call passes themselves: a function
	// with an upvalue is never wrapped to drop it.
	bool			mKeepsRow = false;

	//----------------------------------------------------------------//
	// The check a method makes when it is not the one its types give.
	constexpr VEXOLuaRow Signature ( const char* signature ) const {
		if ( !this->mSignedFunction ) throw "a hand-written handler checks its own signature";
		VEXOLuaRow row = *this;
		row.mSignature = VEXOLuaSignature ( signature );
		row.mFunction = this->mSignedFunction;
		row.mKeepsRow = true;
		return row;
	}

	//----------------------------------------------------------------//
	// A method that checks only that self is there; its other arguments are
	// read as they come, one of another type as its default.
	constexpr VEXOLuaRow CheckSelfOnly () const {
		if ( this->mSignature.GetText ()[ 0 ] != 'U' ) throw "only a method has a self to check";
		return this->Signature ( "U" );
	}

	// Pushes the function, with the row as its upvalue when it keeps it.
	void			Push				( VEXOLuaState& state ) const;
	// The row of the bound function that is running, its upvalue.
	static const VEXOLuaRow* Running	( lua_State* L );
};

//================================================================//
// arguments and results
//================================================================//

namespace VEXOLuaBinder {

//----------------------------------------------------------------//
constexpr char Lower ( char letter ) {
	return ( letter >= 'A' && letter <= 'Z' ) ? ( char )( letter - 'A' + 'a' ) : letter;
}

//----------------------------------------------------------------//
template < typename ROW, size_t SIZE >
constexpr bool IsSorted ( const ROW ( &rows )[ SIZE ]) {
	for ( size_t i = 1; i < SIZE; ++i ) {
		const char* a = rows [ i - 1 ].mName;
		const char* b = rows [ i ].mName;
		while ( *a && *a == *b ) {
			++a;
			++b;
		}
		if ( !( *a < *b )) return false;
	}
	return true;
}

//----------------------------------------------------------------//
// How a parameter of type ARG is checked and read.
template < typename ARG, typename = void >
struct Arg {
	static_assert ( sizeof ( ARG ) == 0, "no Lua form for this parameter type: write a handler" );
};

// FromValue gives a row's default as the getter would read that value from
// the stack.
template < typename ARG >
struct Arg < ARG, std::enable_if_t < std::is_arithmetic_v < ARG > && !std::is_same_v < ARG, bool > > > {
	static constexpr char LETTER = 'N';
	static ARG Read ( VEXOLuaState& state, int idx, ARG fallback ) { return state.GetValue < ARG >( idx, fallback ); }
	static ARG FromValue ( const VEXOLuaValue& value ) {
		if ( value.mType != VEXOLuaValue::NUMBER ) return ARG {};
		if constexpr ( std::is_floating_point_v < ARG >) {
			return ( ARG )value.mNumber;
		}
		else if constexpr ( std::is_signed_v < ARG >) {
			static_assert ( sizeof ( ARG ) <= sizeof ( int ), "no Lua form for this parameter type: write a handler" );
			return ( ARG )VEXOConvert::ToSigned < int >( value.mNumber );
		}
		else {
			return VEXOConvert::ToUnsigned < ARG >( value.mNumber );
		}
	}
};

template < typename ARG >
struct Arg < ARG, std::enable_if_t < std::is_enum_v < ARG > > > {
	typedef std::underlying_type_t < ARG > Number;
	static constexpr char LETTER = 'N';
	static ARG Read ( VEXOLuaState& state, int idx, ARG fallback ) { return ( ARG )state.GetValue < Number >( idx, ( Number )fallback ); }
	static ARG FromValue ( const VEXOLuaValue& value ) { return ( ARG )Arg < Number >::FromValue ( value ); }
};

template <>
struct Arg < bool > {
	static constexpr char LETTER = 'B';
	static bool Read ( VEXOLuaState& state, int idx, bool fallback ) { return state.GetValue < bool >( idx, fallback ); }
	static bool FromValue ( const VEXOLuaValue& value ) { return value.mType == VEXOLuaValue::BOOLEAN && value.mBoolean; }
};

template <>
struct Arg < const char* > {
	static constexpr char LETTER = 'S';
	static const char* Read ( VEXOLuaState& state, int idx, const char* fallback ) { return state.GetValue < const char* >( idx, fallback ); }
	static const char* FromValue ( const VEXOLuaValue& value ) { return value.mType == VEXOLuaValue::STRING ? value.mString : nullptr; }
};

template <>
struct Arg < STLString > {
	static constexpr char LETTER = 'S';
	static STLString Read ( VEXOLuaState& state, int idx, const STLString& fallback ) { return state.GetValue < STLString >( idx, fallback ); }
	static STLString FromValue ( const VEXOLuaValue& value ) { return value.mType == VEXOLuaValue::STRING ? STLString ( value.mString ) : STLString (); }
};

// A count checked as it is read: a number outside the count's range
// refuses the call with a log line.
template < uint32_t MOST >
struct Arg < VEXOLuaCount < MOST > > {
	static constexpr char LETTER = 'N';
	static bool Accepts ( VEXOLuaState& state, int idx ) {
		uint32_t count = 0;
		return !state.IsType ( idx, LUA_TNUMBER ) || VEXOLuaReadCount ( state, idx, MOST, count );
	}
	static VEXOLuaCount < MOST > Read ( VEXOLuaState& state, int idx, VEXOLuaCount < MOST > fallback ) {
		return VEXOLuaCount < MOST >( state.GetValue < uint32_t >( idx, fallback ));
	}
	static VEXOLuaCount < MOST > FromValue ( const VEXOLuaValue& value ) { return VEXOLuaCount < MOST >( Arg < uint32_t >::FromValue ( value )); }
};

// Pointers default to null.
template <>
struct Arg < void* > {
	static constexpr char LETTER = 'L';
	static void* Read ( VEXOLuaState& state, int idx, void* fallback ) { return state.GetValue < void* >( idx, fallback ); }
	static void* FromValue ( const VEXOLuaValue& ) { return nullptr; }
};

// An engine object. A userdata of another class is reported, and the call
// refused: a setter never takes it for nothing.
template < typename OBJECT >
struct Arg < OBJECT*, std::enable_if_t < std::is_base_of_v < VEXOLuaObject, OBJECT > > > {
	static constexpr char LETTER = 'U';
	static bool Accepts ( VEXOLuaState& state, int idx ) {
		return !state.IsType ( idx, LUA_TUSERDATA ) || state.GetLuaObject < OBJECT >( idx, true );
	}
	static OBJECT* Read ( VEXOLuaState& state, int idx, OBJECT* fallback ) {
		return state.IsType ( idx, LUA_TUSERDATA ) ? state.GetLuaObject < OBJECT >( idx, false ) : fallback;
	}
	static OBJECT* FromValue ( const VEXOLuaValue& ) { return nullptr; }
};

// The same refusal for a hand-written setter that clears on nil: false,
// with the bad cast reported, for an object of another class (the setter
// then changes nothing); otherwise true, with the object or null.
template < typename OBJECT >
bool ReadObject ( VEXOLuaState& state, int idx, OBJECT*& object ) {
	if ( !Arg < OBJECT* >::Accepts ( state, idx )) return false;
	object = Arg < OBJECT* >::Read ( state, idx, nullptr );
	return true;
}

// Whether the argument at idx may be read for a parameter of type ARG:
// only an object of another class may not.
template < typename ARG, typename = void >
struct HasAccepts : std::false_type {};
template < typename ARG >
struct HasAccepts < ARG, std::void_t < decltype ( Arg < ARG >::Accepts )> > : std::true_type {};

template < typename ARG >
bool Accepts ( VEXOLuaState& state, int idx ) {
	if constexpr ( HasAccepts < ARG >::value ) {
		return Arg < ARG >::Accepts ( state, idx );
	}
	else {
		( void )state;
		( void )idx;
		return true;
	}
}

template < typename ARG >
using Plain = std::remove_cv_t < std::remove_reference_t < ARG > >;

//----------------------------------------------------------------//
// The argument at idx; a parameter with a default (from the row) falls
// back to it.
template < typename ARG >
Plain < ARG > Read ( VEXOLuaState& state, int idx, const VEXOLuaValue* fallback ) {
	typedef Plain < ARG > Value;
	return Arg < Value >::Read ( state, idx, fallback ? Arg < Value >::FromValue ( *fallback ) : Value {});
}

//----------------------------------------------------------------//
template < typename RESULT >
int PushOne ( VEXOLuaState& state, const RESULT& value ) {
	if constexpr ( std::is_void_v < decltype ( state.Push ( value )) >) {
		state.Push ( value );
		return 1;
	}
	else {
		return state.Push ( value );
	}
}

template < typename RESULT >
int Push ( VEXOLuaState& state, const RESULT& value ) {
	return PushOne ( state, value );
}

// Several results.
template < typename... RESULTS >
int Push ( VEXOLuaState& state, const std::tuple < RESULTS... >& values ) {
	return std::apply ([ &state ]( const RESULTS&... value ) { return ( 0 + ... + PushOne ( state, value )); }, values );
}

//----------------------------------------------------------------//
// What a bound function is: its result, its parameters, its class.
template < typename FUNCTION >
struct Function;

template < typename RESULT, typename CLASS, typename... ARGS >
struct Function < RESULT ( CLASS::* )( ARGS... )> {
	typedef RESULT Result;
	typedef CLASS Class;
	static constexpr bool MEMBER = true;
	static constexpr size_t ARGUMENTS = sizeof... ( ARGS );
	template < size_t INDEX > using ArgAt = std::tuple_element_t < INDEX, std::tuple < ARGS... > >;
};

template < typename RESULT, typename CLASS, typename... ARGS >
struct Function < RESULT ( CLASS::* )( ARGS... ) const > : Function < RESULT ( CLASS::* )( ARGS... )> {};

template < typename RESULT, typename... ARGS >
struct Function < RESULT ( * )( ARGS... )> {
	typedef RESULT Result;
	typedef void Class;
	static constexpr bool MEMBER = false;
	static constexpr size_t ARGUMENTS = sizeof... ( ARGS );
	template < size_t INDEX > using ArgAt = std::tuple_element_t < INDEX, std::tuple < ARGS... > >;
};

// A field read or written as a function of one parameter.
template < typename FIELD, typename CLASS >
struct Function < FIELD CLASS::* > {
	typedef FIELD Result;
	typedef CLASS Class;
	static constexpr bool MEMBER = true;
	static constexpr size_t ARGUMENTS = 1;
	template < size_t INDEX > using ArgAt = FIELD;
};

//----------------------------------------------------------------//
// The letters of the first ARGUMENTS parameters, those a script passes:
// none for a field read, which may be of a type no argument can be, and
// not the calling state a command takes last.
template < typename TRAITS, typename INDICES >
struct LettersOf;

template < typename TRAITS, size_t... INDEX >
struct LettersOf < TRAITS, std::index_sequence < INDEX... > > {
	static constexpr char VALUE [ sizeof... ( INDEX ) + 1 ] = { Arg < Plain < typename TRAITS::template ArgAt < INDEX > > >::LETTER..., 0 };
};

template < typename TRAITS, size_t ARGUMENTS >
using Letters = LettersOf < TRAITS, std::make_index_sequence < ARGUMENTS > >;

//----------------------------------------------------------------//
// The signature its types give: 'U' for self, then a letter per
// parameter, lower case for the last DEFAULTS.
template < bool SELF, size_t ARGUMENTS, size_t DEFAULTS, typename LETTERS >
struct Signature {
	struct Text {
		char mText [ ARGUMENTS + 2 ];
	};

	static constexpr Text Make () {
		Text text {};
		size_t at = 0;
		if ( SELF ) {
			text.mText [ at++ ] = 'U';
		}
		for ( size_t i = 0; i < ARGUMENTS; ++i ) {
			char letter = LETTERS::VALUE [ i ];
			text.mText [ at++ ] = ( i + DEFAULTS >= ARGUMENTS ) ? Lower ( letter ) : letter;
		}
		return text;
	}

	static constexpr Text TEXT = Make ();
};

//----------------------------------------------------------------//
// A default converted to its parameter's type first, as a hand-written read
// with that default would see it.
template < typename ARG, typename DEFAULT >
constexpr VEXOLuaValue ToValue ( DEFAULT value ) {
	if constexpr ( std::is_pointer_v < ARG > && !std::is_same_v < ARG, const char* >) {
		static_assert ( std::is_null_pointer_v < DEFAULT >, "an object or pointer parameter defaults to nullptr" );
		return VEXOLuaValue ();
	}
	else if constexpr ( std::is_same_v < ARG, STLString >) {
		return VEXOLuaValue (( const char* )value );
	}
	else {
		return VEXOLuaValue ( static_cast < ARG >( value ));
	}
}

//----------------------------------------------------------------//
// The prologue of a bound call: checks the signature and finds self; false
// when the call must return no results. first is the index of the first
// argument after self.
template < typename TYPE, VEXOLuaKind KIND, bool MEMBER >
bool Prologue ( VEXOLuaState& state, const VEXOLuaSignature& signature, TYPE*& self, int& first ) {

	if constexpr ( !MEMBER ) {
		// A singleton's rows are never wrapped to drop the singleton a colon
		// call passes first (see mKeepsRow), so they drop it here.
		if constexpr ( KIND == VEXOLuaKind::SINGLETON ) {
			VEXOLuaClass::DropSingletonArgument ( state, GetGlobal < TYPE >());
		}
		first = 1;
		return VEXOLuaSetupStatic ( state, signature );
	}
	else if constexpr ( KIND == VEXOLuaKind::SINGLETON ) {
		// A colon call passes the singleton first.
		self = GetGlobal < TYPE >();
		VEXOLuaClass::DropSingletonArgument ( state, self );
		first = 1;
		return VEXOLuaSetupStatic ( state, signature ) && self;
	}
	else {
		self = VEXOLuaSetup < TYPE >( state, signature );
		first = 2;
		return self != nullptr;
	}
}

//----------------------------------------------------------------//
// A class whose methods all need something of self first (an object it
// wraps) says so once in a member bool IsLuaReady ( lua_State* L ) const,
// which logs and answers false when it is missing; the classes derived
// from it inherit it. It runs before each bound row of its block and of
// its derived classes' blocks: a false answer returns no results.
template < typename TYPE, typename = void >
struct HasGuard : std::false_type {};
template < typename TYPE >
struct HasGuard < TYPE, std::void_t < decltype ( std::declval < const TYPE& >().IsLuaReady ( std::declval < lua_State* >()))> > : std::true_type {};

// A class whose numbers go on to a library that takes no NaN or infinity
// says so once with static constexpr bool LUA_FINITE_NUMBERS = true, which
// its derived classes inherit: after IsLuaReady, a number argument that is
// not finite as a float is logged and the call returns no results.
template < typename TYPE, typename = void >
struct TakesFiniteNumbers : std::false_type {};
template < typename TYPE >
struct TakesFiniteNumbers < TYPE, std::enable_if_t < TYPE::LUA_FINITE_NUMBERS > > : std::true_type {};

template < typename TYPE >
bool GuardNumbers ( VEXOLuaState& state ) {
	if constexpr ( TakesFiniteNumbers < TYPE >::value ) {
		return state.CheckFinite ( 2 );
	}
	else {
		( void )state;
		return true;
	}
}

template < typename TYPE >
bool Guard ( VEXOLuaState& state, TYPE& self ) {
	( void )self;
	if constexpr ( HasGuard < TYPE >::value ) {
		if ( !self.IsLuaReady ( state )) return false;
	}
	return GuardNumbers < TYPE >( state );
}

// The same with another readiness of the class in place of IsLuaReady.
template < typename TYPE, typename CLASS >
bool Guard ( VEXOLuaState& state, TYPE& self, bool ( CLASS::*ready )( lua_State* ) const ) {
	return ( self.*ready )( state ) && GuardNumbers < TYPE >( state );
}

//----------------------------------------------------------------//
// A call of FUNCTION (a member function, a function, or a field: read with
// no argument, written with one) bound in TYPE's block, taking ARGUMENTS
// arguments, the last DEFAULTS of them with defaults, which the row holds.
// With SIGNED the row's signature checks the call, else the one its types
// give, compiled here. A COMMAND is passed the calling state after its
// arguments and its result is dropped.
template < typename TYPE, VEXOLuaKind KIND, auto FUNCTION, size_t ARGUMENTS, size_t DEFAULTS, bool SIGNED, bool COMMAND >
struct Call {

	typedef Function < decltype ( FUNCTION )> Traits;
	static constexpr bool MEMBER = Traits::MEMBER;
	static constexpr bool SELF = MEMBER && KIND != VEXOLuaKind::SINGLETON;
	typedef Signature < SELF, ARGUMENTS, DEFAULTS, Letters < Traits, ARGUMENTS > > Derived;
	static constexpr VEXOLuaSignature SIGNATURE { Derived::TEXT.mText };
	static constexpr bool READS_ROW = SIGNED || DEFAULTS > 0;

	//----------------------------------------------------------------//
	// The default of argument INDEX, or null.
	template < size_t INDEX >
	static const VEXOLuaValue* DefaultOf ( const VEXOLuaRow* row ) {
		if constexpr ( INDEX + DEFAULTS < ARGUMENTS ) {
			( void )row;
			return nullptr;
		}
		else {
			return &row->mDefaults [ INDEX + DEFAULTS - ARGUMENTS ];
		}
	}

	//----------------------------------------------------------------//
	template < size_t... INDEX >
	static int Invoke ( VEXOLuaState& state, TYPE* self, const VEXOLuaRow* row, int first, std::index_sequence < INDEX... >) {

		if ( !( true && ... && Accepts < Plain < typename Traits::template ArgAt < INDEX > > >( state, first + ( int )INDEX ))) return 0;

		// Braces read the arguments in order.
		( void )row;
		std::tuple < Plain < typename Traits::template ArgAt < INDEX > >... > args {
			Read < typename Traits::template ArgAt < INDEX > >( state, first + ( int )INDEX, DefaultOf < INDEX >( row ))...
		};
		( void )args;
		auto call = [ & ]() -> decltype ( auto ) {
			if constexpr ( std::is_member_object_pointer_v < decltype ( FUNCTION )>) {
				if constexpr ( ARGUMENTS == 0 ) {
					return ( self->*FUNCTION );
				}
				else {
					self->*FUNCTION = std::get < 0 >( args );
				}
			}
			else if constexpr ( COMMAND ) {
				( self->*FUNCTION )( std::get < INDEX >( args )..., ( lua_State* )state );
			}
			else if constexpr ( MEMBER ) {
				return ( self->*FUNCTION )( std::get < INDEX >( args )... );
			}
			else {
				return FUNCTION ( std::get < INDEX >( args )... );
			}
		};
		if constexpr ( std::is_void_v < decltype ( call ())>) {
			call ();
			return 0;
		}
		else {
			return Push ( state, call ());
		}
	}

	//----------------------------------------------------------------//
	static int Run ( lua_State* L ) {

		VEXOLuaState state ( L );
		const VEXOLuaRow* row = READS_ROW ? VEXOLuaRow::Running ( L ) : nullptr;
		TYPE* self = nullptr;
		int first = 1;
		if ( !Prologue < TYPE, KIND, MEMBER >( state, SIGNED ? row->mSignature : SIGNATURE, self, first )) return 0;
		if constexpr ( SELF ) {
			if ( !VEXOLuaBinder::Guard ( state, *self )) return 0;
		}
		return Invoke ( state, self, row, first, std::make_index_sequence < ARGUMENTS > ());
	}
};

//----------------------------------------------------------------//
// A reserve of TYPE's bound in its block: RESERVE ( count ) takes the
// checked count of elements of ELEMENT_SIZE bytes and says whether it had
// the memory. With SIGNED the row's signature checks the call.
template < typename TYPE, auto RESERVE, uint64_t ELEMENT_SIZE, bool SIGNED >
struct ReserveCall {

	static constexpr VEXOLuaSignature SIGNATURE { "UN" };

	static int Run ( lua_State* L ) {

		VEXOLuaState state ( L );
		TYPE* self = VEXOLuaSetup < TYPE >( state, SIGNED ? VEXOLuaRow::Running ( L )->mSignature : SIGNATURE );
		if ( self && VEXOLuaBinder::Guard ( state, *self )) {
			VEXOLuaReserve ( state, 2, ELEMENT_SIZE, [ self ]( uint32_t count ) { return ( self->*RESERVE )( count ); });
		}
		return 0;
	}
};

//----------------------------------------------------------------//
template < typename TRAITS, size_t FIRST, typename... DEFAULTS, size_t... INDEX >
constexpr void StoreDefaults ( VEXOLuaRow& row, std::index_sequence < INDEX... >, DEFAULTS... defaults ) {
	(( row.mDefaults [ INDEX ] = ToValue < Plain < typename TRAITS::template ArgAt < FIRST + INDEX > > >( defaults )), ... );
}

//----------------------------------------------------------------//
template < typename TYPE, VEXOLuaKind KIND, auto FUNCTION, size_t ARGUMENTS, bool COMMAND, typename... DEFAULTS >
constexpr VEXOLuaRow MakeRow ( const char* name, DEFAULTS... defaults ) {

	static_assert ( sizeof... ( DEFAULTS ) <= ARGUMENTS, "more defaults than parameters" );
	static_assert ( sizeof... ( DEFAULTS ) <= VEXOLuaRow::MAX_DEFAULTS, "too many defaults for a row" );

	constexpr size_t COUNT = sizeof... ( DEFAULTS );
	typedef Call < TYPE, KIND, FUNCTION, ARGUMENTS, COUNT, false, COMMAND > Unsigned;
	typedef Call < TYPE, KIND, FUNCTION, ARGUMENTS, COUNT, true, COMMAND > Signed;

	VEXOLuaRow row;
	row.mName = name;
	row.mFunction = &Unsigned::Run;
	row.mSignedFunction = &Signed::Run;
	row.mSignature = Unsigned::SIGNATURE;
	StoreDefaults < typename Unsigned::Traits, ARGUMENTS - COUNT >( row, std::make_index_sequence < COUNT > (), defaults... );

	// The class object wraps only the plain functions of a singleton's class
	// table to drop a leading singleton (a closure's upvalues would be the
	// wrapper's); its bound functions drop it themselves.
	row.mKeepsRow = COUNT > 0 || KIND == VEXOLuaKind::SINGLETON;
	return row;
}

//----------------------------------------------------------------//
// A setter of a pair field from ( min [, max ] ), checked as "UN": max
// defaults to min, and min (when type checking is off) to the row's value.
template < typename TYPE, auto FIELD >
struct RangeCall {

	static constexpr VEXOLuaSignature SIGNATURE { "UN" };

	static int Run ( lua_State* L ) {

		VEXOLuaState state ( L );
		TYPE* self = VEXOLuaSetup < TYPE >( state, SIGNATURE );
		if ( !( self && VEXOLuaBinder::Guard ( state, *self ))) return 0;

		auto& range = self->*FIELD;
		typedef Plain < decltype ( range.mX )> Value;
		Value min = state.GetValue < Value >( 2, Arg < Value >::FromValue ( VEXOLuaRow::Running ( L )->mDefaults [ 0 ]));
		range.Init ( min, state.GetValue < Value >( 3, min ));
		return 0;
	}
};

//----------------------------------------------------------------//
// A getter of an object field, checked as "U": the object, or no result
// while the field is null.
template < typename TYPE, auto FIELD >
struct ObjectGetCall {

	static constexpr VEXOLuaSignature SIGNATURE { "U" };

	static int Run ( lua_State* L ) {

		VEXOLuaState state ( L );
		TYPE* self = VEXOLuaSetup < TYPE >( state, SIGNATURE );
		if ( !( self && VEXOLuaBinder::Guard ( state, *self ))) return 0;

		VEXOLuaObject* object = self->*FIELD;
		if ( !object ) return 0;
		state.Push ( object );
		return 1;
	}
};

//----------------------------------------------------------------//
// Whether a block has each of its tables.
template < typename BINDING, typename = void > struct HasConstants : std::false_type {};
template < typename BINDING > struct HasConstants < BINDING, std::void_t < decltype ( BINDING::CONSTANTS )> > : std::true_type {};
template < typename BINDING, typename = void > struct HasMethods : std::false_type {};
template < typename BINDING > struct HasMethods < BINDING, std::void_t < decltype ( BINDING::METHODS )> > : std::true_type {};
template < typename BINDING, typename = void > struct HasClassFunctions : std::false_type {};
template < typename BINDING > struct HasClassFunctions < BINDING, std::void_t < decltype ( BINDING::CLASS_FUNCTIONS )> > : std::true_type {};
template < typename BINDING, typename = void > struct HasClassTableHook : std::false_type {};
template < typename BINDING > struct HasClassTableHook < BINDING, std::void_t < decltype ( &BINDING::AddToClassTable )> > : std::true_type {};
template < typename BINDING, typename = void > struct HasInterfaceHook : std::false_type {};
template < typename BINDING > struct HasInterfaceHook < BINDING, std::void_t < decltype ( &BINDING::AddToInterface )> > : std::true_type {};

//----------------------------------------------------------------//
template < size_t SIZE >
void RegisterRows ( VEXOLuaState& state, const VEXOLuaRow ( &rows )[ SIZE ]) {
	for ( const VEXOLuaRow& row : rows ) {
		row.Push ( state );
		lua_setfield ( state, -2, row.mName );
	}
}

//----------------------------------------------------------------//
template < size_t SIZE >
void RegisterConstants ( VEXOLuaState& state, const VEXOLuaConst ( &constants )[ SIZE ]) {
	for ( const VEXOLuaConst& constant : constants ) {
		constant.Register ( state );
	}
}

} // namespace VEXOLuaBinder

//================================================================//
// VEXOLuaBlock
//================================================================//
// The base of every block: the row makers its tables use, the type record's
// set-up and the registration of its tables.
//
// CONSTANTS, the class table's constants; METHODS, the interface table's
// methods (a singleton's: its class functions, self the singleton);
// CLASS_FUNCTIONS, the class table's functions of a factory or a base
// class: a block has those it needs. What no row can say (values the
// engine computes, a hook installed when the class is published) a block
// adds in AddToClassTable or AddToInterface ( state ), with the table on
// top of the stack. The bound rows of a class with IsLuaReady ( L ) run it
// first; its handlers begin with VEXO_LUA_SETUP_GUARDED, or with
// VEXO_LUA_SETUP where they need nothing.
template < typename TYPE, VEXOLuaKind KIND, typename... BASES >
struct VEXOLuaBlock {

	static_assert (( std::is_base_of_v < BASES, TYPE > && ... ), "a block names only C++ bases of its class" );

	typedef TYPE Type;

	//----------------------------------------------------------------//
	// A method bound to a member function (or, in CLASS_FUNCTIONS, to a
	// function); defaults for its last parameters.
	template < auto FUNCTION, typename... DEFAULTS >
	static constexpr VEXOLuaRow Method ( const char* name, DEFAULTS... defaults ) {
		typedef VEXOLuaBinder::Function < decltype ( FUNCTION )> Traits;
		return VEXOLuaBinder::MakeRow < TYPE, KIND, FUNCTION, Traits::ARGUMENTS, false >( name, defaults... );
	}

	//----------------------------------------------------------------//
	// A method bound to a member function whose last parameter is the
	// calling state, which it logs its refusals on; what it answers is for
	// C++ callers, and scripts get no result.
	template < auto FUNCTION, typename... DEFAULTS >
	static constexpr VEXOLuaRow Command ( const char* name, DEFAULTS... defaults ) {
		typedef VEXOLuaBinder::Function < decltype ( FUNCTION )> Traits;
		static_assert ( Traits::MEMBER && Traits::ARGUMENTS > 0, "Command binds a member function" );
		static_assert ( std::is_same_v < typename Traits::template ArgAt < Traits::ARGUMENTS - 1 >, lua_State* >, "a command takes the calling state last" );
		return VEXOLuaBinder::MakeRow < TYPE, KIND, FUNCTION, Traits::ARGUMENTS - 1, true >( name, defaults... );
	}

	//----------------------------------------------------------------//
	// A getter that pushes a field.
	template < auto FIELD >
	static constexpr VEXOLuaRow Get ( const char* name ) {
		static_assert ( std::is_member_object_pointer_v < decltype ( FIELD )>, "Get binds a field" );
		return VEXOLuaBinder::MakeRow < TYPE, KIND, FIELD, 0, false >( name );
	}

	//----------------------------------------------------------------//
	// A getter that pushes an object field, and nothing while it is null.
	template < auto FIELD >
	static constexpr VEXOLuaRow GetObject ( const char* name ) {
		static_assert ( std::is_member_object_pointer_v < decltype ( FIELD )>, "GetObject binds a field" );
		static_assert ( KIND != VEXOLuaKind::SINGLETON, "GetObject reads a field of an instance" );
		VEXOLuaRow row;
		row.mName = name;
		row.mFunction = &VEXOLuaBinder::ObjectGetCall < TYPE, FIELD >::Run;
		return row;
	}

	//----------------------------------------------------------------//
	// A setter that stores its argument in a field, with its default.
	template < auto FIELD, typename... DEFAULT >
	static constexpr VEXOLuaRow Set ( const char* name, DEFAULT... fallback ) {
		static_assert ( std::is_member_object_pointer_v < decltype ( FIELD )>, "Set binds a field" );
		static_assert ( sizeof... ( DEFAULT ) <= 1, "a setter has one default" );
		return VEXOLuaBinder::MakeRow < TYPE, KIND, FIELD, 1, false >( name, fallback... );
	}

	//----------------------------------------------------------------//
	// A setter of a pair field (a vector with mX, mY and Init) from
	// ( min [, max ] ), checked as "UN": max defaults to min.
	template < auto FIELD >
	static constexpr VEXOLuaRow SetRange ( const char* name, float fallback = 0.0f ) {
		static_assert ( std::is_member_object_pointer_v < decltype ( FIELD )>, "SetRange binds a field" );
		static_assert ( KIND != VEXOLuaKind::SINGLETON, "SetRange sets a field of an instance" );
		VEXOLuaRow row;
		row.mName = name;
		row.mFunction = &VEXOLuaBinder::RangeCall < TYPE, FIELD >::Run;
		row.mDefaults [ 0 ] = VEXOLuaValue ( fallback );
		row.mKeepsRow = true;
		return row;
	}

	//----------------------------------------------------------------//
	// A reserve a script asks for, "UN": RESERVE ( uint32_t count ) is given
	// the count once it is checked for elements of ELEMENT_SIZE bytes, and
	// says whether it had the memory; a refused count is logged.
	template < auto RESERVE, uint64_t ELEMENT_SIZE >
	static constexpr VEXOLuaRow Reserve ( const char* name ) {
		VEXOLuaRow row;
		row.mName = name;
		row.mFunction = &VEXOLuaBinder::ReserveCall < TYPE, RESERVE, ELEMENT_SIZE, false >::Run;
		row.mSignedFunction = &VEXOLuaBinder::ReserveCall < TYPE, RESERVE, ELEMENT_SIZE, true >::Run;
		row.mSignature = VEXOLuaBinder::ReserveCall < TYPE, RESERVE, ELEMENT_SIZE, false >::SIGNATURE;
		return row;
	}

	//----------------------------------------------------------------//
	// A hand-written handler of the block.
	static constexpr VEXOLuaRow Handler ( const char* name, lua_CFunction function ) {
		VEXOLuaRow row;
		row.mName = name;
		row.mFunction = function;
		return row;
	}

	//----------------------------------------------------------------//
	// Called by each constructor of TYPE, after its bases' constructors.
	static void SetType ( TYPE* self ) {

		typedef typename TYPE::LuaBinding Binding;
		if constexpr ( VEXOLuaBinder::HasMethods < Binding >::value ) {
			static_assert ( VEXOLuaBinder::IsSorted ( Binding::METHODS ), "METHODS are sorted by Lua name, each name once" );
		}
		if constexpr ( VEXOLuaBinder::HasClassFunctions < Binding >::value ) {
			static_assert ( VEXOLuaBinder::IsSorted ( Binding::CLASS_FUNCTIONS ), "CLASS_FUNCTIONS are sorted by Lua name, each name once" );
		}
		if constexpr ( VEXOLuaBinder::HasConstants < Binding >::value ) {
			static_assert ( VEXOLuaBinder::IsSorted ( Binding::CONSTANTS ), "CONSTANTS are sorted by name, each name once" );
		}
		static_assert ( KIND != VEXOLuaKind::SINGLETON || !VEXOLuaBinder::HasClassFunctions < Binding >::value, "a singleton's functions are its METHODS" );

		constexpr bool classTable = VEXOLuaBinder::HasConstants < Binding >::value || VEXOLuaBinder::HasClassFunctions < Binding >::value
			|| VEXOLuaBinder::HasClassTableHook < Binding >::value || ( KIND == VEXOLuaKind::SINGLETON && VEXOLuaBinder::HasMethods < Binding >::value );
		constexpr bool interfaceTable = KIND != VEXOLuaKind::SINGLETON
			&& ( VEXOLuaBinder::HasMethods < Binding >::value || VEXOLuaBinder::HasInterfaceHook < Binding >::value );

		RTTIRecord& record = RTTIRecord::Get < TYPE >();
		if ( !record.IsComplete ()) {
			VEXOLuaClass::SetTableParts ( record,
				classTable ? &VEXOLuaBlock::RegisterClassTable : nullptr,
				interfaceTable ? &VEXOLuaBlock::RegisterInterface : nullptr
			);
		}
		static_cast < VEXOLuaObject* >( self )->template SetType < TYPE, BASES... >( self );
	}

private:

	//----------------------------------------------------------------//
	static void RegisterClassTable ( VEXOLuaState& state ) {

		typedef typename TYPE::LuaBinding Binding;
		if constexpr ( VEXOLuaBinder::HasConstants < Binding >::value ) {
			VEXOLuaBinder::RegisterConstants ( state, Binding::CONSTANTS );
		}
		if constexpr ( VEXOLuaBinder::HasClassFunctions < Binding >::value ) {
			VEXOLuaBinder::RegisterRows ( state, Binding::CLASS_FUNCTIONS );
		}
		if constexpr ( KIND == VEXOLuaKind::SINGLETON && VEXOLuaBinder::HasMethods < Binding >::value ) {
			VEXOLuaBinder::RegisterRows ( state, Binding::METHODS );
		}
		if constexpr ( VEXOLuaBinder::HasClassTableHook < Binding >::value ) {
			Binding::AddToClassTable ( state );
		}
	}

	//----------------------------------------------------------------//
	static void RegisterInterface ( VEXOLuaState& state ) {

		typedef typename TYPE::LuaBinding Binding;
		if constexpr ( KIND != VEXOLuaKind::SINGLETON && VEXOLuaBinder::HasMethods < Binding >::value ) {
			VEXOLuaBinder::RegisterRows ( state, Binding::METHODS );
		}
		if constexpr ( VEXOLuaBinder::HasInterfaceHook < Binding >::value ) {
			Binding::AddToInterface ( state );
		}
	}
};
