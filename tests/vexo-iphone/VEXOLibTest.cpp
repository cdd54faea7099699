// Conversions between Lua values and the platform's: tables read as
// dictionaries by the Lua type of each key and value, tables inside
// themselves, nesting past the limit, and every platform kind pushed as
// exactly one Lua value.
#include "vexo-iphone/VEXOLib.h"

#include "core/VEXOLuaFixture.h"

#include <cmath>

namespace {

typedef VEXOPlatformValue Value;

class VEXOLibTest : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VEXOLib::RegisterLogMessages ();
	}

	// The value of a Lua expression, read by ObjectFromLua.
	Value FromLua ( const std::string& expression ) {
		int top = lua_gettop ( this->L );
		std::string code = "return " + expression;
		EXPECT_EQ ( luaL_dostring ( this->L, code.c_str ()), 0 ) << lua_tostring ( this->L, -1 );
		Value value = VEXOLib::ObjectFromLua ( this->L, -1 );
		lua_settop ( this->L, top );
		return value;
	}

	// Pushes the value as the global "pushed", checking it pushes exactly one.
	void ToLua ( const Value& value ) {
		int top = lua_gettop ( this->L );
		VEXOLib::ToLua ( this->L, value );
		EXPECT_EQ ( lua_gettop ( this->L ), top + 1 );
		lua_setglobal ( this->L, "pushed" );
	}

	static Value Dictionary ( std::vector < Value::Entry > entries ) {
		Value dictionary = Value::Dictionary ();
		for ( Value::Entry& entry : entries ) {
			dictionary.Set ( std::move ( entry.first ), std::move ( entry.second ));
		}
		return dictionary;
	}

	// How many dictionaries deep the "next" entries go.
	static int Depth ( const Value& value ) {
		int depth = 0;
		for ( const Value* level = &value; level && level->GetKind () == Value::DICTIONARY; level = level->Find ( "next" )) {
			++depth;
		}
		return depth;
	}
};

} // namespace

//----------------------------------------------------------------//
// Numbers, strings and tables are kept by their Lua type, keys included: a
// number key stays a number and a string key a string. Booleans, functions
// and userdata are left out, as values and as keys.
TEST_F ( VEXOLibTest, TablesBecomeDictionariesByTheLuaTypes ) {

	static const struct {
		const char*	mLua;
		Value		mExpected;
	} cases [] = {
		{ "{ 1, 'a', true }", Dictionary ({{ Value::Number ( 1 ), Value::Number ( 1 )}, { Value::Number ( 2 ), Value::String ( "a" )}}) },
		{ "{ x = { y = 2 }}", Dictionary ({{ Value::String ( "x" ), Dictionary ({{ Value::String ( "y" ), Value::Number ( 2 )}}) }}) },
		{ "{ [ 1 ] = 'number', [ '1' ] = 'string', [ 2.5 ] = 'half' }", Dictionary ({
			{ Value::Number ( 1 ), Value::String ( "number" )},
			{ Value::String ( "1" ), Value::String ( "string" )},
			{ Value::Number ( 2.5 ), Value::String ( "half" )}}) },
		{ "{ [ true ] = 1, f = print, u = io.stdout, c = coroutine.create ( function () end ), n = 3 }", Dictionary ({{ Value::String ( "n" ), Value::Number ( 3 )}}) },
		{ "{ [ { k = 1 }] = 'table key' }", Dictionary ({{ Dictionary ({{ Value::String ( "k" ), Value::Number ( 1 )}}), Value::String ( "table key" )}}) },
		{ "{}", Value::Dictionary () },
		{ "'a\\0b'", Value::String ( std::string ( "a\0b", 3 )) },
		{ "42", Value::Number ( 42 ) },
		{ "true", Value () },
		{ "nil", Value () },
		{ "print", Value () },
	};
	for ( const auto& entry : cases ) {
		EXPECT_EQ ( this->FromLua ( entry.mLua ), entry.mExpected ) << entry.mLua;
	}

	// Every entry of a long array, its keys still numbers after the walk.
	Value long_ = this->FromLua ( "( function () local t = {} for i = 1, 1000 do t [ i ] = i * 2 end return t end )()" );
	ASSERT_EQ ( long_.GetEntries ().size (), 1000u );
	EXPECT_EQ ( long_.Find ( Value::Number ( 1000 ))->GetNumber (), 2000.0 );
	EXPECT_EQ ( long_.Find ( "1000" ), nullptr );
}

//----------------------------------------------------------------//
// The single-type reads: a number takes a numeric string too; a string
// takes a number's text without changing the number on the stack; a value
// of the wrong type gives no value.
TEST_F ( VEXOLibTest, SingleTypeReads ) {

	lua_pushnumber ( this->L, 12 );
	lua_pushstring ( this->L, "7.5" );
	lua_pushboolean ( this->L, 1 );
	lua_newtable ( this->L );

	EXPECT_EQ ( VEXOLib::StringFromLua ( this->L, 1 ), Value::String ( "12" ));
	EXPECT_EQ ( lua_type ( this->L, 1 ), LUA_TNUMBER );
	EXPECT_EQ ( VEXOLib::NumberFromLua ( this->L, 2 ), Value::Number ( 7.5 ));
	EXPECT_TRUE ( VEXOLib::NumberFromLua ( this->L, 3 ).IsNone ());
	EXPECT_TRUE ( VEXOLib::NumberFromLua ( this->L, 4 ).IsNone ());
	EXPECT_TRUE ( VEXOLib::StringFromLua ( this->L, 3 ).IsNone ());
	EXPECT_TRUE ( VEXOLib::StringFromLua ( this->L, 4 ).IsNone ());
	EXPECT_TRUE ( VEXOLib::DictionaryFromLua ( this->L, 1 ).IsNone ());
	EXPECT_EQ ( VEXOLib::DictionaryFromLua ( this->L, -1 ), Value::Dictionary ());
	EXPECT_EQ ( lua_gettop ( this->L ), 4 );
	lua_settop ( this->L, 0 );
}

//----------------------------------------------------------------//
// A table inside itself is left out where it recurs; one table under two
// keys, not inside itself, is read at both.
TEST_F ( VEXOLibTest, TablesInsideThemselvesAreReadOnce ) {

	Value loop = this->FromLua ( "( function () local t = { name = 'loop' } t.self = t t.list = { t } return t end )()" );
	EXPECT_EQ ( loop, Dictionary ({
		{ Value::String ( "name" ), Value::String ( "loop" )},
		{ Value::String ( "list" ), Value::Dictionary ()}}));

	Value shared = this->FromLua ( "( function () local s = { v = 1 } return { a = s, b = s } end )()" );
	Value inner = Dictionary ({{ Value::String ( "v" ), Value::Number ( 1 )}});
	EXPECT_EQ ( shared, Dictionary ({{ Value::String ( "a" ), inner }, { Value::String ( "b" ), inner }}));
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
// Past the limit, both ways, the deeper levels are left out, once logged,
// and the Lua stack ends where it should.
TEST_F ( VEXOLibTest, NestingPastTheLimitIsCutAndLogged ) {

	Value chain = this->FromLua ( "( function () local t = {} for i = 1, 300 do t = { next = t } end return t end )()" );
	EXPECT_EQ ( Depth ( chain ), VEXOLib::MAX_NESTING );
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "nested more than 200 deep" ), std::string::npos ) << log;
	EXPECT_EQ ( log.find ( "nested more than 200 deep" ), log.rfind ( "nested more than 200 deep" ));

	Value deep = Value::Dictionary ();
	for ( int i = 0; i < 300; ++i ) {
		Value outer = Value::Dictionary ();
		outer.Set ( Value::String ( "next" ), std::move ( deep ));
		deep = std::move ( outer );
	}
	this->ToLua ( deep );
	this->ExpectLua (
		"local depth, t = 0, pushed\n"
		"while type ( t ) == 'table' do depth = depth + 1 t = t.next end\n"
		"assert ( depth == 200, depth )\n"
	);
	EXPECT_NE ( this->TakeLog ().find ( "nested more than 200 deep" ), std::string::npos );
}

//----------------------------------------------------------------//
// Strings and data keep every byte, booleans are numbers, dates their ISO
// 8601 text, errors their description; an array keeps a gap where an
// element is no value, and a dictionary keeps only string and number keys.
TEST_F ( VEXOLibTest, PlatformValuesPushOneLuaValueEach ) {

	Value array = Value::Array ();
	array.Append ( Value::String ( "first" ));
	array.Append ( Value ());
	array.Append ( Value::Boolean ( true ));

	Value dictionary = Value::Dictionary ();
	dictionary.Set ( Value::String ( "data" ), Value::Data ( std::string ( "\0\x01\xff", 3 )));
	dictionary.Set ( Value::String ( "when" ), Value::Date ( 1335875415.0 ));
	dictionary.Set ( Value::String ( "error" ), Value::Error ( "the request timed out" ));
	dictionary.Set ( Value::String ( "no" ), Value::Boolean ( false ));
	dictionary.Set ( Value::String ( "list" ), array );
	dictionary.Set ( Value::Number ( 7 ), Value::String ( "seven" ));
	dictionary.Set ( Value::Date ( 0 ), Value::String ( "date key" ));
	dictionary.Set ( Value::Number ( NAN ), Value::String ( "nan key" ));
	dictionary.Set ( Value::String ( "nothing" ), Value ());

	this->ToLua ( dictionary );
	this->ExpectLua (
		"assert ( pushed.data == '\\0\\1\\255' )\n"
		"assert ( pushed.when == '2012-05-01T12:30:15Z', pushed.when )\n"
		"assert ( pushed.error == 'the request timed out' )\n"
		"assert ( pushed.no == 0 )\n"
		"assert ( pushed.list [ 1 ] == 'first' and pushed.list [ 2 ] == nil and pushed.list [ 3 ] == 1 )\n"
		"assert ( pushed [ 7 ] == 'seven' )\n"
		"local count = 0 for _ in pairs ( pushed ) do count = count + 1 end\n"
		"assert ( count == 6, count )\n"
	);

	this->ToLua ( Value ());
	this->ExpectLua ( "assert ( pushed == nil )" );
	this->ToLua ( Value::Number ( 2.5 ));
	this->ExpectLua ( "assert ( pushed == 2.5 )" );
}
