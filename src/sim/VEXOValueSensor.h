// VEXOValueSensor: a sensor that keeps the last values the host reported.
// Each record holds the values in order; the callback gets them as they
// arrive and one query (SENSOR::QUERY) returns them.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQStream.h"
#include "sim/VEXOSensor.h"

#include <tuple>

template < typename SENSOR, typename... VALUES >
class VEXOValueSensor : public VEXOSensor {
public:

	//----------------------------------------------------------------//
	void HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) override {
		// Braced initialisation reads the values in the record's order.
		this->mValues = std::tuple < VALUES... >{ eventStream.Read < VALUES >( VALUES ())... };
		if ( this->PushCallback ( state )) {
			state.DebugCall ( this->PushValues ( state ), 0 );
		}
	}

	//----------------------------------------------------------------//
	// The values in the order scripts get them; returns their count.
	virtual int PushValues ( VEXOLuaState& state ) {
		int top = state.GetTop ();
		std::apply ([ &state ]( const VALUES&... values ) { ( state.Push ( values ), ... ); }, this->mValues );
		return state.GetTop () - top;
	}

protected:
	std::tuple < VALUES... >	mValues;

	// Each sensor's block lists it as its one method, named SENSOR::QUERY.
	// sensor:QUERY ()
	static int _getValues ( lua_State* L ) {
		VEXO_LUA_SETUP ( SENSOR, "U" )
		return self->PushValues ( state );
	}
};
