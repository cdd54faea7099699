// The data layer's start-up: its classes in every context, the crypto
// library set up once and torn down at most once.
#include "core/VEXOLuaFixture.h"
#include "util/VEXOMainThreadTaskSubscriber.h"
#include "util/VEXOMath.h"
#include "util/VXHUtil.h"

namespace {

const char* const CLASSES [] = {
	"VEXODataBuffer",
	"VEXODataBufferStream",
	"VEXODataIOTask",
	"VEXOFileStream",
	"VEXOFileSystem",
	"VEXOHashWriter",
	"VEXOMath",
	"VEXOMemStream",
	"VEXOStreamReader",
	"VEXOStreamWriter",
	"VEXOTaskQueue",
	"VEXOTaskThread",
	"VEXOJsonParser",
	"VEXOParser",
	"VEXOXmlParser",
};

void ExpectClasses ( lua_State* L ) {
	for ( const char* name : CLASSES ) {
		// A missing global is pushed as nil, so each pass leaves one value on the stack and the
		// pop below is needed either way.
		lua_getglobal ( L, name );
		EXPECT_FALSE ( lua_isnil ( L, -1 )) << name;
		lua_pop ( L, 1 );
	}
}

} // namespace

class VXHUtilTest : public VEXOLuaFixture {};

TEST_F ( VXHUtilTest, EveryContextGetsTheClassesAndItsOwnRandomSource ) {

	VXHUtilContextInit ();
	ExpectClasses ( this->L );
	VEXOMath* first = GetGlobal < VEXOMath >();
	ASSERT_NE ( first, nullptr );
	EXPECT_EQ ( this->Eval ( "VEXOFileStream.READ" ), "1" );
	EXPECT_EQ ( this->Eval ( "VEXODataBuffer.NO_INFLATE" ), "0" );
	EXPECT_NE ( GetGlobal < VEXOMainThreadTaskSubscriber >(), nullptr );
	EXPECT_EQ ( this->Eval ( "VEXOMemStream.getClassName ()" ), "VEXOMemStream" );
	EXPECT_EQ ( this->Eval ( "VEXOFileSystem.getClassName ()" ), "VEXOFileSystem" );

	// The calls that follow take no context, so they rely on the new context being the current one
	// from here on.
	int second = VXHContextCreate ();
	VXHUtilContextInit ();
	lua_State* secondState = VXHContextGetLuaState ();
	EXPECT_NE ( secondState, this->L );
	ExpectClasses ( secondState );
	VEXOMath* secondMath = GetGlobal < VEXOMath >();
	EXPECT_NE ( secondMath, first );

	// Each context draws from its own state.
	first->Seed ( 7 );
	// Equal seeds give equal sequences, so the extra draw below puts the second one number ahead:
	// the comparison sets the first's opening number against the second's next one.
	secondMath->Seed ( 7 );
	secondMath->Random ( 0.0, 1.0 );
	EXPECT_NE ( first->Random ( 0.0, 1.0 ), secondMath->Random ( 0.0, 1.0 ));

	// Running the start-up again in a context changes nothing it set up.
	VXHUtilContextInit ();
	// The pointer is compared, not the contents: the object already in the context must stay in
	// place.
	EXPECT_EQ ( GetGlobal < VEXOMath >(), secondMath );

	// With the second context deleted, the fixture's own has to be made current again before
	// anything else uses the current context.
	VXHContextDelete ( second );
	VXHContextSetCurrent ( this->mContext );
}

TEST_F ( VXHUtilTest, FinalizingTwiceIsHarmlessAndTheLibraryComesBack ) {

	VXHUtilContextInit ();
	VXHUtilFinalize ();
	// No start-up comes between the two calls, so this one finds the library already torn down.
	VXHUtilFinalize ();
	VXHUtilContextInit ();

	// The statements are wrapped in a function called on the spot, which makes them one expression
	// for Eval. The hash needs the library working again after the teardown.
	EXPECT_EQ ( this->Eval ( "( function () local h = VEXOHashWriter.new () h:openSHA1 () h:write ( 'abc' ) return h:getHashHex () end ) ()" ),
		"a9993e364706816aba3e25717850c26c9cd0d89d" );
}
