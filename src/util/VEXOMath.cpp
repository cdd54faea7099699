// VEXOMath: drawing numbers from the generator's state.
#include "util/VEXOMath.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQSfmt.h"

#include <ctime>

//================================================================//
// lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOMath, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOMath.randSFMT ( [ [ a, ] b ] )
	static int _randSFMT ( lua_State* L ) {
		VEXO_LUA_SETUP_SINGLETON ( VEXOMath, "" )

		double a = 0.0;
		double b = 1.0;
		// A single number is the upper bound: randSFMT ( 5 ) draws from 0 to 5, randSFMT ( 2, 5 )
		// from 2 to 5. When the first argument is not a number, the second is ignored and the
		// range stays 0 to 1.
		if ( state.IsType ( 1, LUA_TNUMBER )) {
			if ( state.IsType ( 2, LUA_TNUMBER )) {
				a = state.GetValue < double >( 1, a );
				b = state.GetValue < double >( 2, b );
			}
			else {
				b = state.GetValue < double >( 1, b );
			}
		}
		state.Push ( self->Random ( a, b ));
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOMath.seedSFMT ( [ seed ] )
	static int _seedSFMT ( lua_State* L ) {
		// Without an argument the seed is 0, a fixed value, not the time the constructor uses.
		VEXO_LUA_SETUP_SINGLETON ( VEXOMath, "" )

		self->Seed ( state.GetValue < uint32_t >( 1, 0 ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "randSFMT", _randSFMT ),
		Handler ( "seedSFMT", _seedSFMT ),
	};
};

//================================================================//
// VEXOMath
//================================================================//

//----------------------------------------------------------------//
double VEXOMath::Random ( double a, double b ) {

	TQSfmtState& sfmt = *this->mSFMT;
	// The words are made a block at a time. Once the index reaches the end of the block it must be
	// refilled and rewound before the read below, or that read would run past the array.
	if ( sfmt.mIndex >= TQSfmtState::SIZE32 ) {
		TQSfmtGenerateAll ( sfmt );
		sfmt.mIndex = 0;
	}
	// For a = 10 and b = 20, a word of 2^31 scales to about 0.5 and gives about 15; a word of 0
	// gives a itself.
	uint32_t x = sfmt.mWords [ sfmt.mIndex++ ];
	// ( 2^32 + 1 ) / 2^64 maps the largest word to exactly 1.
	return a + ( b - a ) * x * 2.3283064370807974e-10;
}

//----------------------------------------------------------------//
void VEXOMath::Seed ( uint32_t seed ) {

	TQSfmtInit ( *this->mSFMT, seed );
}

//----------------------------------------------------------------//
VEXOMath::VEXOMath () :
	mSFMT ( new TQSfmtState ()) {

	LuaBinding::SetType ( this );
	this->Seed (( uint32_t )time ( nullptr ));
}

//----------------------------------------------------------------//
VEXOMath::~VEXOMath () {

	// TQSfmtState is only declared in the header, so the delete belongs here, where its definition
	// is included.
	delete this->mSFMT;
}
