// VEXOConvert: the engine's one way of turning a floating-point value (most
// often a Lua number) into an integer. Conversions truncate toward zero and
// saturate at the target's limits; NaN gives 0.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

class VEXOConvert {
public:

	//----------------------------------------------------------------//
	// Negative numbers give 0, numbers past the maximum give the maximum.
	template < typename UNSIGNED >
	static UNSIGNED ToUnsigned ( double value ) {
		static_assert ( std::is_unsigned < UNSIGNED >::value, "unsigned target expected" );
		if ( !( value > 0.0 )) return 0; // also catches NaN
		// The maximum of a 64-bit type rounds up to 2^64 as a double, so the
		// comparison must be >= to keep the cast below in range.
		if ( value >= ( double )std::numeric_limits < UNSIGNED >::max ()) {
			return std::numeric_limits < UNSIGNED >::max ();
		}
		return ( UNSIGNED )value;
	}

	//----------------------------------------------------------------//
	template < typename SIGNED >
	static SIGNED ToSigned ( double value ) {
		static_assert ( std::is_signed < SIGNED >::value && std::is_integral < SIGNED >::value, "signed integer target expected" );
		if ( std::isnan ( value )) return 0;
		if ( value <= ( double )std::numeric_limits < SIGNED >::min ()) {
			return std::numeric_limits < SIGNED >::min ();
		}
		if ( value >= ( double )std::numeric_limits < SIGNED >::max ()) {
			return std::numeric_limits < SIGNED >::max ();
		}
		return ( SIGNED )value;
	}
};
