// VEXOEnvironment: the context's table of named environment values (screen,
// device, application, locale and network facts). The values are fields of
// the singleton's class table, so scripts read them as VEXOEnvironment.key;
// writes through SetValue or setValue also tell the change listener.
#pragma once

#include "core/VEXOGlobalEventSource.h"
#include "core/VEXOLuaBinding.h"

class VEXOEnvironment : public VEXOGlobalEventSource {
	VEXO_LUA_CLASS
public:
	enum {
		EVENT_VALUE_CHANGED,
	};

	enum {
		CONNECTION_TYPE_NONE,
		CONNECTION_TYPE_WIFI,
		CONNECTION_TYPE_WWAN,
	};

	enum {
		OS_BRAND_ANDROID,
		OS_BRAND_IOS,
		OS_BRAND_OSX,
		OS_BRAND_LINUX,
		OS_BRAND_WINDOWS,
		OS_BRAND_UNAVAILABLE,
	};

	//----------------------------------------------------------------//
					VEXOEnvironment		();
					~VEXOEnvironment	() override;

	// Stores the value on top of the stack under the key just below it (a raw
	// set: nil removes the key), then calls the change listener with both.
	// Key and value stay on the stack.
	void			SetValue			( VEXOLuaState& state );
	void			SetValue			( const char* key, const char* value );
	void			SetValue			( const char* key, int value );
	void			SetValue			( const char* key, bool value );
	void			SetValue			( const char* key, float value );

private:
	// Pushes key and value on the runtime's state and stores them.
	template < typename TYPE >
	void			SetHostValue		( const char* key, TYPE value );
};
