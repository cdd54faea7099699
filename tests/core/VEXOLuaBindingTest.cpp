// Binding blocks: the tables a block builds, bound members with their
// checks, defaults and results, hand-written handlers, singletons' class
// functions and the bases' rows a derived class inherits.
#include "VEXOLuaFixture.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRegistration.h"
#include "foundation/TQMetaVec2D.h"
#include "foundation/TQMetaVec3D.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A scope whose constant a lamp's class table gives.
struct Bulb {
	enum {
		WATTS = 60,
	};
};

//================================================================//
// Lamp
//================================================================//
class Lamp : public virtual VEXOLuaObject {
	// Gives the binding block below access to private members: it takes the addresses of mName,
	// mRange and mTint and writes mLevel.
	VEXO_LUA_CLASS
public:
	enum {
		OFF,
		DIM,
		BRIGHT,
	};

	float		mBrightness = 1.0f;
	uint32_t	mBulbs = 0;

				Lamp			();
	uint32_t	GetLevel		() const { return this->mLevel; }
	TQVec3D		GetColor		() const { TQVec3D color; color.Init ( 1.0f, 0.5f, 0.25f ); return color; }
	std::tuple < uint32_t, bool > GetState () const { return { this->mLevel, this->mLevel != OFF }; }
	Lamp*		GetOwner		() const { return this->mOwner; }
	// More than a thousand bulbs stand for memory that cannot be had.
	bool		ReserveBulbs	( uint32_t count ) { if ( count > 1000 ) return false; this->mBulbs = count; return true; }
	void		SetLevel		( uint32_t level ) { this->mLevel = level; }
	// Stores the bare pointer, so a lamp doesn't keep its owner alive; whoever sets one has to.
	void		SetOwner		( Lamp* owner ) { this->mOwner = owner; }
	void		SetTint			( float r, float g, float b ) { this->mTint.Init ( r, g, b ); }
	static double Scale			( double value, double factor ) { return value * factor; }

private:
	uint32_t	mLevel = OFF;
	Lamp*		mOwner = nullptr;
	TQVec3D		mTint;
	STLString	mName;
	TQVec2D		mRange;
};

// The block's three tables end up in different places: CONSTANTS and CLASS_FUNCTIONS in the class
// table, so Lamp.BRIGHT and Lamp.scale exist, and METHODS in the interface its objects share.
// Looking up BRIGHT or scale on a lamp gives nil.
VEXO_LUA_FACTORY ( Lamp, VEXOLuaObject ) {

	// lamp:toggle ()
	static int _toggle ( lua_State* L ) {
		VEXO_LUA_SETUP ( Lamp, "U" )
		self->mLevel = self->mLevel == OFF ? BRIGHT : OFF;
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( BRIGHT ),
		VEXO_CONST ( DIM ),
		VEXO_CONST ( OFF ),
		VEXO_CONST_OF ( Bulb, WATTS ),
	};

	// A static member takes no object, so its arguments count from position 1. The 2.0 fills in
	// for a missing last parameter: scale ( 3 ) is 3 * 2 = 6.
	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Method < &Lamp::Scale >( "scale", 2.0 ),
	};

	// Defaults belong to the last parameters: with two, setTint ( 0.5 ) gives 0.5, 1, 1. A
	// parameter with a default may be left out or nil, but a wrong type is still logged; one
	// without, such as setOwner's, is required. Signature replaces the checks a row would get from
	// its member: with "U" only the object is checked, so setName ( 5 ) quietly stores 'lamp' and
	// reserveAny accepts a missing count. setRange requires its min although the row gives a
	// value.
	static constexpr VEXOLuaRow METHODS [] = {
		Get < &Lamp::mBrightness >( "getBrightness" ),
		Get < &Lamp::mBulbs >( "getBulbs" ),
		Method < &Lamp::GetColor >( "getColor" ),
		Method < &Lamp::GetLevel >( "getLevel" ),
		Get < &Lamp::mName >( "getName" ),
		Method < &Lamp::GetOwner >( "getOwner" ),
		Get < &Lamp::mRange >( "getRange" ),
		Method < &Lamp::GetState >( "getState" ),
		Get < &Lamp::mTint >( "getTint" ),
		Reserve < &Lamp::ReserveBulbs, sizeof ( double ) >( "reserveAny" ).Signature ( "U" ),
		Reserve < &Lamp::ReserveBulbs, sizeof ( double ) >( "reserveBulbs" ),
		Set < &Lamp::mBrightness >( "setBrightness", 1.0f ),
		Method < &Lamp::SetLevel >( "setLevel", DIM ),
		Set < &Lamp::mName >( "setName", "lamp" ).Signature ( "U" ),
		Method < &Lamp::SetOwner >( "setOwner" ),
		SetRange < &Lamp::mRange >( "setRange", 1.0f ),
		Method < &Lamp::SetTint >( "setTint", 1.0f, 1.0f ),
		Handler ( "toggle", _toggle ),
	};
};

Lamp::Lamp () {
	// Each constructor in a hierarchy sets the type, and bases are constructed first, so the most
	// derived class has the last word. A derived class that left this call out would keep its
	// base's type.
	LuaBinding::SetType ( this );
}

//================================================================//
// Spotlight
//================================================================//
// Adds its own rows to a lamp's and overrides one of them.
class Spotlight : public Lamp {
	VEXO_LUA_CLASS
public:
	enum {
		NARROW = 10,
	};

				Spotlight		();
	float		GetAngle		() const { return this->mAngle; }
	void		SetAngle		( float angle ) { this->mAngle = angle; }

private:
	float		mAngle = 30.0f;
};

// Naming Lamp as the base brings in Lamp's constants, class functions and rows before this block's
// own. A row with the same name then replaces the inherited one, as toggle does here.
VEXO_LUA_FACTORY ( Spotlight, Lamp ) {

	// spotlight:toggle (): a spotlight only dims
	static int _toggle ( lua_State* L ) {
		// Lamp's mLevel is private and this block belongs to Spotlight, hence the getter and
		// setter. Any level but OFF turns to OFF, so toggling never reaches BRIGHT.
		VEXO_LUA_SETUP ( Spotlight, "U" )
		self->SetLevel ( self->GetLevel () == Lamp::OFF ? Lamp::DIM : Lamp::OFF );
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( NARROW ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &Spotlight::GetAngle >( "getAngle" ),
		Method < &Spotlight::SetAngle >( "setAngle" ),
		Handler ( "toggle", _toggle ),
	};
};

Spotlight::Spotlight () {
	LuaBinding::SetType ( this );
}

//================================================================//
// Switchboard
//================================================================//
class Switchboard : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	enum {
		MAX_LAMPS = 8,
	};

	uint32_t	mCount = 0;

				Switchboard		();
	void		Add				( uint32_t count ) { this->mCount += count; }
};

// A singleton's rows are called on its global and act on the one engine object, so no object needs
// to be passed. A colon call passes Switchboard itself first; it is dropped before the checks, and
// position 1 is the first real argument in both forms.
VEXO_LUA_SINGLETON ( Switchboard, VEXOLuaObject ) {

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( MAX_LAMPS ),
	};

	// The empty signature on setCount switches its checks off, so setCount ( 'x' ) logs nothing
	// and stores the default 0. add keeps its check and logs a wrong type.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &Switchboard::Add >( "add", 1 ),
		Get < &Switchboard::mCount >( "getCount" ),
		Set < &Switchboard::mCount >( "setCount", 0 ).Signature ( "" ),
	};
};

Switchboard::Switchboard () {
	LuaBinding::SetType ( this );
}

//================================================================//
// Socket
//================================================================//
// Needs wiring before any method, and power too for a spark; its numbers
// must be finite.
class Socket : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	// Makes the guard refuse numbers that aren't finite, for bound rows and handlers alike:
	// setRange ( 1 / 0 ) and spark ( 1 / 0 ) are logged and change nothing.
	static constexpr bool LUA_FINITE_NUMBERS = true;

	bool		mWired = false;
	bool		mPowered = false;
	uint32_t	mPins = 0;
	float		mSparks = 0.0f;
	TQVec2D		mRange;

				Socket			();
	// The guard calls this before a bound row runs and skips the member on false. The reason is
	// logged here, through Report, as the guard only gets a bool.
	bool		IsLuaReady		( lua_State* L ) const { return this->Report ( L, this->mWired ); }
	bool		IsPowered		( lua_State* L ) const { return this->Report ( L, this->mWired && this->mPowered ); }
	bool		ReservePins		( uint32_t count ) { this->mPins = count; return true; }

private:
	bool		Report			( lua_State* L, bool ready ) const {
		if ( !ready ) {
			VEXOLog ( L, VEXO_IndexNoReserved );
		}
		return ready;
	}
};

VEXO_LUA_FACTORY ( Socket, VEXOLuaObject ) {

	// socket:spark ( [ strength ] )
	static int _spark ( lua_State* L ) {
		// IsPowered is the readiness check for this handler, so a socket wired without power is
		// still refused here. The small n marks an optional number: with none given, the strength
		// is 1.
		VEXO_LUA_SETUP_READY ( Socket, "Un", IsPowered )
		self->mSparks = state.GetValue < float >( 2, 1.0f );
		return 0;
	}

	// socket:wire ( powered )
	static int _wire ( lua_State* L ) {
		// Uses the setup without a readiness check, since this is the call that makes a socket
		// ready; with the check, an unwired socket could never be wired.
		VEXO_LUA_SETUP ( Socket, "UB" )
		self->mWired = true;
		self->mPowered = state.GetValue < bool >( 2, false );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Get < &Socket::mPins >( "getPins" ),
		Get < &Socket::mRange >( "getRange" ),
		Get < &Socket::mSparks >( "getSparks" ),
		Reserve < &Socket::ReservePins, sizeof ( uint32_t ) >( "reservePins" ),
		SetRange < &Socket::mRange >( "setRange" ),
		Handler ( "spark", _spark ),
		Handler ( "wire", _wire ),
	};
};

Socket::Socket () {
	LuaBinding::SetType ( this );
	this->mRange.Init ( 0.0f, 0.0f );
}

//================================================================//
// Fan, LampFan, CeilingFan
//================================================================//
class Fan : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
				Fan				();
	float		mSpeed = 2.0f;
};

VEXO_LUA_FACTORY ( Fan, VEXOLuaObject ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Get < &Fan::mSpeed >( "getSpeed" ),
	};
};

Fan::Fan () {
	LuaBinding::SetType ( this );
}

// A base over two classes that each have a Lua class of their own.
class LampFan : public Lamp, public Fan {
	VEXO_LUA_JOINING_BASE_CLASS
public:
				LampFan			();
	bool		IsLit			() const { return this->GetLevel () != OFF; }
};

VEXO_LUA_BASE ( LampFan, Lamp, Fan ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &LampFan::IsLit >( "isLit" ),
	};
};

LampFan::LampFan () {
	LuaBinding::SetType ( this );
}

class CeilingFan : public LampFan {
	VEXO_LUA_CLASS
public:
				CeilingFan		();
};

VEXO_LUA_FACTORY ( CeilingFan, LampFan ) {};

CeilingFan::CeilingFan () {
	LuaBinding::SetType ( this );
}

const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( Lamp ),
	VEXO_LUA_CLASS_ROW ( Socket ),
	VEXO_LUA_CLASS_ROW ( Spotlight ),
	VEXO_LUA_CLASS_ROW ( Switchboard ),
};

// Kept apart from CLASSES so that one test can add it with a second startup, after the fixture's
// own has ended. Neither LampFan nor Fan needs a row here for its methods to reach CeilingFan.
const VEXOLuaClassRow LATER_CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( CeilingFan ),
};

//================================================================//
// VEXOLuaBindingFixture
//================================================================//
class VEXOLuaBindingFixture : public VEXOLuaFixture {
protected:
	// The base fixture's SetUp has to come first, as the classes are added to what it prepares.
	// The inner scope ends the startup before expectEq is defined and any test script runs.
	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		{
			VEXOLuaStartup startup;
			startup.Add ( CLASSES );
		}
		ASSERT_TRUE ( this->DefineExpectEq ());
	}
};

} // namespace

TEST_F ( VEXOLuaBindingFixture, BlocksBuildTheTablesAndTheTypeRecord ) {

	this->ExpectLua (
		"expectEq ( Lamp.BRIGHT, 2, 'constant' )\n"
		"expectEq ( Lamp.new ().BRIGHT, nil, 'constants stay in the class table' )\n"
		"expectEq ( Lamp.WATTS, 60, 'a constant of another scope' )\n"
		"expectEq ( type ( Lamp.scale ), 'function', 'class function' )\n"
		"expectEq ( Lamp.new ().scale, nil, 'class functions stay in the class table' )\n"
		"expectEq ( Lamp.getInterfaceTable ().setLevel ~= nil, true, 'method' )\n"
		"expectEq ( Lamp.new ():getClassName (), 'Lamp', 'the base class methods' )\n"
		"expectEq ( Spotlight.BRIGHT, 2, 'a base class constant' )\n"
		"expectEq ( Spotlight.NARROW, 10, 'its own constant' )\n"
		"expectEq ( Spotlight.scale ( 2 ), 4, 'a base class function' )\n"
		"expectEq ( Switchboard.MAX_LAMPS, 8, 'singleton constant' )\n"
	);
	// Built in C++ without going through Spotlight.new: the constructor alone has to give the
	// object its type name and its Lua class.
	Spotlight spotlight;
	EXPECT_STREQ ( spotlight.TypeName (), "Spotlight" );
	RTTIRecord& record = RTTIRecord::Get < Spotlight >();
	EXPECT_STREQ ( record.GetName (), "Spotlight" );
	EXPECT_EQ ( record.GetBase ( 0 ), &RTTIRecord::Get < Lamp >());
	EXPECT_EQ ( record.GetBase ( 1 ), nullptr );
	EXPECT_EQ ( spotlight.GetLuaClass (), GetGlobal < VEXOLuaFactoryClass < Spotlight > >());
}

TEST_F ( VEXOLuaBindingFixture, BoundMembersReadArgumentsAndPushResults ) {

	// The steps build on each other. toggle turns the lamp off because setLevel without an
	// argument left it at DIM; on a fresh lamp it would go to BRIGHT. The spotlight starts at OFF,
	// so its own toggle gives DIM where Lamp's would give BRIGHT. With setRange ( 2 ) the max
	// copies the min, and 2 + 2 makes the 4.
	this->ExpectLua (
		"local lamp = Lamp.new ()\n"
		"lamp:setLevel ( Lamp.BRIGHT )\n"
		"expectEq ( lamp:getLevel (), 2, 'bound setter and getter' )\n"
		"lamp:setLevel ()\n"
		"expectEq ( lamp:getLevel (), Lamp.DIM, 'the row default' )\n"
		"local r, g, b = lamp:getColor ()\n"
		"expectEq ( r + g + b, 1.75, 'a vector result pushes its components' )\n"
		"local level, on = lamp:getState ()\n"
		"expectEq ( level, 1, 'first of several results' )\n"
		"expectEq ( on, true, 'second of several results' )\n"
		"lamp:setBrightness ( 0.5 )\n"
		"expectEq ( lamp:getBrightness (), 0.5, 'field setter and getter' )\n"
		"lamp:setBrightness ()\n"
		"expectEq ( lamp:getBrightness (), 1, 'the field setter default' )\n"
		"lamp:setName ( 'desk' )\n"
		"expectEq ( lamp:getName (), 'desk', 'string field' )\n"
		"lamp:setName ( 5 )\n"
		"expectEq ( lamp:getName (), 'lamp', 'a wrong type reads the default' )\n"
		"lamp:setTint ( 0.5 )\n"
		"local tr, tg, tb = lamp:getTint ()\n"
		"expectEq ( tr + tg + tb, 2.5, 'defaults of the last parameters' )\n"
		"local owner = Lamp.new ()\n"
		"lamp:setOwner ( owner )\n"
		"expectEq ( lamp:getOwner (), owner, 'an object argument and result' )\n"
		"lamp:setRange ( 2 )\n"
		"local min, max = lamp:getRange ()\n"
		"expectEq ( min + max, 4, 'a range whose max is its min' )\n"
		"lamp:setRange ( 2, 5 )\n"
		"min, max = lamp:getRange ()\n"
		"expectEq ( max - min, 3, 'a range of two' )\n"
		"lamp:toggle ()\n"
		"expectEq ( lamp:getLevel (), Lamp.OFF, 'a handler' )\n"
		"expectEq ( Lamp.scale ( 3 ), 6, 'a class function with its default' )\n"
		"expectEq ( Lamp.scale ( 3, 3 ), 9, 'a class function' )\n"
		"local spotlight = Spotlight.new ()\n"
		"spotlight:toggle ()\n"
		"expectEq ( spotlight:getLevel (), Lamp.DIM, 'the derived class overrides a row' )\n"
		"spotlight:setAngle ( 12 )\n"
		"expectEq ( spotlight:getAngle (), 12, 'its own rows' )\n"
		"spotlight:setLevel ( 2 )\n"
		"expectEq ( spotlight:getLevel (), 2, 'a base row on a derived object' )\n"
	);
	EXPECT_EQ ( this->TakeLog (), "" );
}

TEST_F ( VEXOLuaBindingFixture, SingletonFunctionsTakeADotOrAColon ) {

	this->ExpectLua (
		"Switchboard.add ( 2 )\n"
		"Switchboard:add ( 3 )\n"
		"Switchboard.add ()\n"
		"expectEq ( Switchboard.getCount (), 6, 'dot and colon calls' )\n"
		"expectEq ( Switchboard:getCount (), 6, 'a colon getter' )\n"
		"Switchboard.setCount ( 'x' )\n"
		"expectEq ( Switchboard.getCount (), 0, 'an unchecked setter reads its default' )\n"
	);
	// Reads the object from C++ to show that the scripts' calls reached the engine's singleton.
	EXPECT_EQ ( GetGlobal < Switchboard >()->mCount, 0u );
	EXPECT_EQ ( this->TakeLog (), "" );
}

TEST_F ( VEXOLuaBindingFixture, ChecksLogTheFirstMismatch ) {

	struct Case {
		const char*		mCall;
		const char*		mMessage;	// null: nothing logged
	};
	// Positions count the object, so the first parameter of a method is 2, while for class
	// functions it is 1. nil counts as left out: it passes for setLevel, which has a default, and
	// fails for setOwner. A Spotlight passes as a Lamp. In setRange only the min is checked, so a
	// max of 'x' logs nothing.
	const Case cases [] = {
		{ "lamp:setLevel ( 'x' )",			"Param type mismatch at position 2: expected a 'number' but got a 'string'" },
		{ "lamp:setLevel ( nil )",			nullptr },
		{ "lamp.getLevel ( 5 )",			"Param type mismatch at position 1: expected a 'userdata' but got a 'number'" },
		{ "lamp:setOwner ()",				"Param type mismatch at position 2: expected a 'userdata' but got a 'nil'" },
		{ "lamp:setOwner ( Spotlight.new ())", nullptr },
		{ "lamp:setTint ( 1, 'g' )",		"Param type mismatch at position 3: expected a 'number' but got a 'string'" },
		{ "lamp:setName ( 5 )",				nullptr },
		{ "lamp:setRange ()",				"Param type mismatch at position 2: expected a 'number' but got a 'nil'" },
		{ "lamp:setRange ( 1, 'x' )",		nullptr },
		{ "Lamp.scale ( 'x' )",				"Param type mismatch at position 1: expected a 'number' but got a 'string'" },
		{ "Lamp.scale ( 1, 'x' )",			"Param type mismatch at position 2: expected a 'number' but got a 'string'" },
		{ "Switchboard.add ( true )",		"Param type mismatch at position 1: expected a 'number' but got a 'boolean'" },
		{ "Switchboard:add ( true )",		"Param type mismatch at position 1: expected a 'number' but got a 'boolean'" },
	};
	for ( const Case& test : cases ) {
		std::string code = std::string ( "local lamp = Lamp.new ()\n" ) + test.mCall;
		this->ExpectLua ( code.c_str ());
		std::string log = this->TakeLog ();
		if ( test.mMessage ) {
			// With a Lua state the log puts a separator and a traceback around the message, so the
			// text is searched for and not compared.
			EXPECT_NE ( log.find ( test.mMessage ), std::string::npos ) << test.mCall << "\n" << log;
		}
		else {
			EXPECT_EQ ( log, "" ) << test.mCall;
		}
	}
}

TEST_F ( VEXOLuaBindingFixture, AReserveChecksTheCountAndLogsARefusal ) {

	struct Case {
		const char*		mCall;
		uint32_t		mBulbs;		// after the call, from 5
		const char*		mMessage;	// null: nothing logged
	};
	// A count is cut to a whole number, 7.9 to 7. A negative count, NaN and 1e15 are refused; 2000
	// is a valid count that ReserveBulbs itself turns down by returning false. All of them leave
	// the 5 in place. The NaN row leaves out the number, whose printed form differs between
	// platforms. reserveAny reads a missing or wrong count as 0, and 0 is a real reservation: it
	// replaces the 5.
	const Case cases [] = {
		{ "lamp:reserveBulbs ( 7.9 )",		7,	nullptr },
		{ "lamp:reserveBulbs ( 0 )",		0,	nullptr },
		{ "lamp:reserveBulbs ( -1 )",		5,	"Cannot reserve -1 elements" },
		{ "lamp:reserveBulbs ( 0 / 0 )",	5,	"Cannot reserve" },
		{ "lamp:reserveBulbs ( 1e15 )",		5,	"Cannot reserve 1e+15 elements" },
		{ "lamp:reserveBulbs ( 2000 )",		5,	"Cannot reserve 2000 elements" },
		{ "lamp:reserveBulbs ()",			5,	"Param type mismatch at position 2: expected a 'number' but got a 'nil'" },
		{ "lamp:reserveAny ()",				0,	nullptr },
		{ "lamp:reserveAny ( 'x' )",		0,	nullptr },
		{ "lamp:reserveAny ( 3 )",			3,	nullptr },
	};
	for ( const Case& test : cases ) {
		// Starting from 5 tells a refused call, which keeps the 5, from one that reserved 0.
		std::string code = std::string ( "local lamp = Lamp.new ()\nlamp:reserveBulbs ( 5 )\n" ) + test.mCall
			+ "\nexpectEq ( lamp:getBulbs (), " + std::to_string ( test.mBulbs ) + ", 'bulbs' )";
		this->ExpectLua ( code.c_str ());
		this->ExpectLogged ( test.mMessage, test.mCall );
	}
}

TEST_F ( VEXOLuaBindingFixture, EveryRowKindRunsTheGuard ) {

	struct Case {
		const char*		mBefore;	// how the socket is wired first, if at all
		const char*		mCall;
		const char*		mAfter;		// pins, range and sparks after the call, from none
		const char*		mMessage;	// null: nothing logged
	};
	const char* const UNREADY = "Nothing reserved";
	const char* const NOT_FINITE = "Param at position 2 is inf";
	// Wiring without power is enough for reservePins and setRange but not for spark. In each
	// refused row the values stay at zero, so the guard ran before anything was stored.
	const Case cases [] = {
		{ "",								"socket:reservePins ( 3 )",		"0 0 0 0",	UNREADY },
		{ "",								"socket:setRange ( 1, 2 )",		"0 0 0 0",	UNREADY },
		{ "",								"socket:spark ( 2 )",			"0 0 0 0",	UNREADY },
		{ "socket:wire ( false )",			"socket:reservePins ( 3 )",		"3 0 0 0",	nullptr },
		{ "socket:wire ( false )",			"socket:reservePins ( 1 / 0 )",	"0 0 0 0",	NOT_FINITE },
		{ "socket:wire ( false )",			"socket:setRange ( 1, 2 )",		"0 1 2 0",	nullptr },
		{ "socket:wire ( false )",			"socket:setRange ( 1 / 0 )",	"0 0 0 0",	NOT_FINITE },
		{ "socket:wire ( false )",			"socket:spark ( 2 )",			"0 0 0 0",	UNREADY },
		{ "socket:wire ( true )",			"socket:spark ( 2 )",			"0 0 0 2",	nullptr },
		{ "socket:wire ( true )",			"socket:spark ( 1 / 0 )",		"0 0 0 0",	NOT_FINITE },
	};
	for ( const Case& test : cases ) {
		// The getters need a wired socket as well, so it is wired before they are read. wire
		// touches neither pins nor range nor sparks, which leaves the call's result as it was.
		std::string code = std::string ( "local socket = Socket.new ()\n" ) + test.mBefore + "\n" + test.mCall + "\n"
			+ "socket:wire ( true )\n"
			+ "local min, max = socket:getRange ()\n"
			+ "expectEq ( table.concat ({ socket:getPins (), min, max, socket:getSparks ()}, ' ' ), '" + test.mAfter + "', 'after' )";
		this->ExpectLua ( code.c_str ());
		this->ExpectLogged ( test.mMessage, test.mCall );
	}
}

TEST_F ( VEXOLuaBindingFixture, WithoutTypeCheckingARequiredArgumentReadsItsFallback ) {

	GetGlobal < VEXOLuaRuntime >()->SetTypeChecking ( false );
	// A wrong argument now goes unreported and reads the row's value: 'x' gives DIM for the level.
	// For setRange the 1.0f fills in for the min, the max follows the min, and 1 + 1 makes 2.
	this->ExpectLua (
		"local lamp = Lamp.new ()\n"
		"lamp:setLevel ( 2 )\n"
		"lamp:setLevel ( 'x' )\n"
		"expectEq ( lamp:getLevel (), Lamp.DIM, 'the default' )\n"
		"lamp:setRange ( 'x' )\n"
		"local min, max = lamp:getRange ()\n"
		"expectEq ( min + max, 2, 'a range reads the row value for its min' )\n"
	);
	EXPECT_EQ ( this->TakeLog (), "" );
}

TEST_F ( VEXOLuaBindingFixture, AJoiningBaseGivesItsRowsAndBothBasesRows ) {

	{
		VEXOLuaStartup startup;
		startup.Add ( LATER_CLASSES );
	}
	this->ExpectLua (
		"local fan = CeilingFan.new ()\n"
		"expectEq ( fan:getClassName (), 'CeilingFan', 'its own class' )\n"
		"expectEq ( fan:getSpeed (), 2, 'a row of one base' )\n"
		"fan:setLevel ( Lamp.BRIGHT )\n"
		"expectEq ( fan:isLit (), true, 'the joining base\\'s row over the other base' )\n"
	);
	CeilingFan fan;
	// Through a reference to the joining base the object still reports CeilingFan, since the
	// constructor that ran last set the type.
	LampFan& base = fan;
	EXPECT_EQ ( base.GetLuaClass (), GetGlobal < VEXOLuaFactoryClass < CeilingFan > >());
	EXPECT_STREQ ( RTTIRecord::Get < LampFan >().GetName (), "LampFan" );
	EXPECT_EQ ( RTTIRecord::Get < LampFan >().GetBase ( 0 ), &RTTIRecord::Get < Lamp >());
	EXPECT_EQ ( RTTIRecord::Get < LampFan >().GetBase ( 1 ), &RTTIRecord::Get < Fan >());
}
