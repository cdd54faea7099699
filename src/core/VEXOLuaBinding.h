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
//			Method < &VEXOTimer::SetTime >( "setTime", 0.0f ).Signature ( "U" ),
//		};
//	};
//
//	VEXOTimer::VEXOTimer () {
//		LuaBinding::SetType ( this );
//	}
//
// Signature letters, from a parameter's type: 'N' a number, 'B' a boolean,
// 'S' a string, 'L' a pointer (light userdata), 'U' an engine object; an
// instance method has 'U' first for self. A parameter with a default (the
// row gives the defaults of the last parameters) takes the lower-case
// letter. Where a method's check is not what its types would give, the row
// states it with Signature ( "..." ). A member that takes the calling
// state last, to log why it refuses, is bound as a Command: scripts pass
// the other arguments and get no result. SetRange < &T::mField >( "name", min )
// sets a pair field from ( min [, max ] ), max defaulting to min. A reserve a
// script asks for is Reserve < &T::Reserve, sizeof ( ELEMENT ) >( "reserve" ):
// the count checked and a refusal logged. GetObject < &T::mField >( "name" )
// pushes an object field, and nothing while it is null. Tables are sorted by Lua name.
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
struct VEXOLuaRow {

	static const uint32_t MAX_DEFAULTS = 12;

	const char*		mName = nullptr;
	lua_CFunction	mFunction = nullptr;
	// The same call, its signature read from the first upvalue; null for a
	// hand-written handler, which checks its own.
	lua_CFunction	mSignedFunction = nullptr;
	// Pushed as the first upvalue when set.
	const char*		mSignature = nullptr;
	VEXOLuaValue	mDefaults [ MAX_DEFAULTS ] = {};
	uint32_t		mDefaultCount = 0;

	//----------------------------------------------------------------//
	// The check a method makes when it is not the one its types give.
	constexpr VEXOLuaRow Signature ( const char* signature ) const {
		if ( !this->mSignedFunction ) throw "a hand-written handler checks its own signature";
		VEXOLuaRow row = *this;
		row.mSignature = signature;
		row.mFunction = this->mSignedFunction;
		return row;
	}

	// Pushes the function with its upvalues.
	void			Push				( VEXOLuaState& state ) const;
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

template < typename ARG >
struct Arg < ARG, std::enable_if_t < std::is_arithmetic_v < ARG > && !std::is_same_v < ARG, bool > > > {
	static constexpr char LETTER = 'N';
	static ARG Read ( VEXOLuaState& state, int idx, ARG fallback ) { return state.GetValue < ARG >( idx, fallback ); }
};

template < typename ARG >
struct Arg < ARG, std::enable_if_t < std::is_enum_v < ARG > > > {
	typedef std::underlying_type_t < ARG > Number;
	static constexpr char LETTER = 'N';
	static ARG Read ( VEXOLuaState& state, int idx, ARG fallback ) { return ( ARG )state.GetValue < Number >( idx, ( Number )fallback ); }
};

template <>
struct Arg < bool > {
	static constexpr char LETTER = 'B';
	static bool Read ( VEXOLuaState& state, int idx, bool fallback ) { return state.GetValue < bool >( idx, fallback ); }
};

template <>
struct Arg < const char* > {
	static constexpr char LETTER = 'S';
	static const char* Read ( VEXOLuaState& state, int idx, const char* fallback ) { return state.GetValue < const char* >( idx, fallback ); }
};

template <>
struct Arg < STLString > {
	static constexpr char LETTER = 'S';
	static STLString Read ( VEXOLuaState& state, int idx, const STLString& fallback ) { return state.GetValue < STLString >( idx, fallback ); }
};

template <>
struct Arg < void* > {
	static constexpr char LETTER = 'L';
	static void* Read ( VEXOLuaState& state, int idx, void* fallback ) { return state.GetValue < void* >( idx, fallback ); }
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
// The argument at idx; a parameter with a default falls back to the
// upvalue that holds it.
template < typename ARG >
Plain < ARG > Read ( VEXOLuaState& state, int idx, int defaultUpvalue ) {
	typedef Plain < ARG > Value;
	Value fallback {};
	if ( defaultUpvalue ) {
		fallback = Arg < Value >::Read ( state, lua_upvalueindex ( defaultUpvalue ), fallback );
	}
	return Arg < Value >::Read ( state, idx, fallback );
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
bool Prologue ( VEXOLuaState& state, const char* signature, TYPE*& self, int& first ) {

	if constexpr ( !MEMBER ) {
		// A singleton's rows are never wrapped to drop the singleton a colon
		// call passes first (see MakeRow), so they drop it here.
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
bool Guard ( VEXOLuaState& state, TYPE& self ) {
	( void )self;
	if constexpr ( HasGuard < TYPE >::value ) {
		if ( !self.IsLuaReady ( state )) return false;
	}
	if constexpr ( TakesFiniteNumbers < TYPE >::value ) {
		return state.CheckFinite ( 2 );
	}
	return true;
}

//----------------------------------------------------------------//
// A call of FUNCTION (a member function, a function, or a field: read with
// no argument, written with one) bound in TYPE's block, taking ARGUMENTS
// arguments, the last DEFAULTS of them with defaults. With SIGNED the
// signature is the first upvalue; the defaults follow it. A COMMAND is
// passed the calling state after its arguments and its result is dropped.
template < typename TYPE, VEXOLuaKind KIND, auto FUNCTION, size_t ARGUMENTS, size_t DEFAULTS, bool SIGNED, bool COMMAND >
struct Call {

	typedef Function < decltype ( FUNCTION )> Traits;
	static constexpr bool MEMBER = Traits::MEMBER;
	static constexpr bool SELF = MEMBER && KIND != VEXOLuaKind::SINGLETON;
	typedef Signature < SELF, ARGUMENTS, DEFAULTS, Letters < Traits, ARGUMENTS > > Derived;

	//----------------------------------------------------------------//
	// The upvalue holding the default of argument index, or 0.
	static constexpr int DefaultUpvalue ( size_t index ) {
		return index + DEFAULTS < ARGUMENTS ? 0 : ( int )( index + DEFAULTS - ARGUMENTS ) + ( SIGNED ? 2 : 1 );
	}

	//----------------------------------------------------------------//
	template < size_t... INDEX >
	static int Invoke ( VEXOLuaState& state, TYPE* self, int first, std::index_sequence < INDEX... >) {

		if ( !( true && ... && Accepts < Plain < typename Traits::template ArgAt < INDEX > > >( state, first + ( int )INDEX ))) return 0;

		// Braces read the arguments in order.
		std::tuple < Plain < typename Traits::template ArgAt < INDEX > >... > args {
			Read < typename Traits::template ArgAt < INDEX > >( state, first + ( int )INDEX, DefaultUpvalue ( INDEX ))...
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
		const char* signature = SIGNED ? lua_tostring ( L, lua_upvalueindex ( 1 )) : Derived::TEXT.mText;
		TYPE* self = nullptr;
		int first = 1;
		if ( !Prologue < TYPE, KIND, MEMBER >( state, signature, self, first )) return 0;
		if constexpr ( SELF ) {
			if ( !VEXOLuaBinder::Guard ( state, *self )) return 0;
		}
		return Invoke ( state, self, first, std::make_index_sequence < ARGUMENTS > ());
	}
};

//----------------------------------------------------------------//
// A reserve of TYPE's bound in its block: RESERVE ( count ) takes the
// checked count of elements of ELEMENT_SIZE bytes and says whether it had
// the memory. With SIGNED the signature is the first upvalue.
template < typename TYPE, auto RESERVE, uint64_t ELEMENT_SIZE, bool SIGNED >
struct ReserveCall {

	static int Run ( lua_State* L ) {

		VEXOLuaState state ( L );
		TYPE* self = VEXOLuaSetup < TYPE >( state, SIGNED ? lua_tostring ( L, lua_upvalueindex ( 1 )) : "UN" );
		if ( self ) {
			VEXOLuaReserve ( state, 2, ELEMENT_SIZE, [ self ]( uint32_t count ) { return ( self->*RESERVE )( count ); });
		}
		return 0;
	}
};

//----------------------------------------------------------------//
template < typename TRAITS, size_t FIRST, typename... DEFAULTS, size_t... INDEX >
constexpr void StoreDefaults ( VEXOLuaRow& row, std::index_sequence < INDEX... >, DEFAULTS... defaults ) {
	(( row.mDefaults [ INDEX ] = ToValue < Plain < typename TRAITS::template ArgAt < FIRST + INDEX > > >( defaults )), ... );
	row.mDefaultCount = sizeof... ( INDEX );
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
	StoreDefaults < typename Unsigned::Traits, ARGUMENTS - COUNT >( row, std::make_index_sequence < COUNT > (), defaults... );

	// A singleton's bound functions keep their signature as an upvalue: the
	// class object wraps only the plain functions of a class table to drop
	// a leading singleton (a closure's upvalues would be the wrapper's), and
	// these drop it themselves, whether they have defaults or not.
	if ( KIND == VEXOLuaKind::SINGLETON ) {
		row.mSignature = Unsigned::Derived::TEXT.mText;
		row.mFunction = row.mSignedFunction;
	}
	return row;
}

//----------------------------------------------------------------//
// A setter of a pair field from ( min [, max ] ), checked as "UN": max
// defaults to min, and min (when type checking is off) to the row's value,
// its first upvalue.
template < typename TYPE, auto FIELD >
struct RangeCall {

	static int Run ( lua_State* L ) {

		VEXOLuaState state ( L );
		TYPE* self = VEXOLuaSetup < TYPE >( state, "UN" );
		if ( !self ) return 0;

		auto& range = self->*FIELD;
		typedef Plain < decltype ( range.mX )> Value;
		Value min = state.GetValue < Value >( 2, state.GetValue < Value >( lua_upvalueindex ( 1 ), Value {}));
		range.Init ( min, state.GetValue < Value >( 3, min ));
		return 0;
	}
};

//----------------------------------------------------------------//
// A getter of an object field, checked as "U": the object, or no result
// while the field is null.
template < typename TYPE, auto FIELD >
struct ObjectGetCall {

	static int Run ( lua_State* L ) {

		VEXOLuaState state ( L );
		TYPE* self = VEXOLuaSetup < TYPE >( state, "U" );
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
		row.mDefaultCount = 1;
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

		static_cast < VEXOLuaObject* >( self )->template SetTypeWithHooks < TYPE, BASES... >( self,
			classTable ? &VEXOLuaBlock::RegisterClassTable : nullptr,
			interfaceTable ? &VEXOLuaBlock::RegisterInterface : nullptr
		);
	}

private:

	//----------------------------------------------------------------//
	static void RegisterClassTable ( void*, VEXOLuaState& state ) {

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
	static void RegisterInterface ( void*, VEXOLuaState& state ) {

		typedef typename TYPE::LuaBinding Binding;
		if constexpr ( KIND != VEXOLuaKind::SINGLETON && VEXOLuaBinder::HasMethods < Binding >::value ) {
			VEXOLuaBinder::RegisterRows ( state, Binding::METHODS );
		}
		if constexpr ( VEXOLuaBinder::HasInterfaceHook < Binding >::value ) {
			Binding::AddToInterface ( state );
		}
	}
};
