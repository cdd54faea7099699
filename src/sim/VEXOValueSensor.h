// VEXOValueSensor: a sensor that keeps the last values the host reported.
// Each record holds the values in order; the callback gets them as they
// arrive and one query (SENSOR::QUERY, bound to GetValues in each sensor's
// block) returns them.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQStream.h"
#include "sim/VEXOSensor.h"

#include <tuple>

template < typename SENSOR, typename... VALUES >
class VEXOValueSensor : public VEXOSensor {
public:

	//----------------------------------------------------------------//
	// The values in the order scripts get them. A sensor that hands them on
	// in another order hides this with a GetValues of its own.
	const std::tuple < VALUES... >& GetValues () const {
		return this->mValues;
	}

	//----------------------------------------------------------------//
	void HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) override {
		// Braced initialisation reads the values in the record's order.
		this->mValues = std::tuple < VALUES... >{ eventStream.Read < VALUES >( VALUES ())... };
		if ( this->PushCallback ( state )) {
			state.DebugCall ( VEXOLuaBinder::Push ( state, static_cast < const SENSOR* >( this )->GetValues ()), 0 );
		}
	}

protected:
	std::tuple < VALUES... >	mValues;
};
