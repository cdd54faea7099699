// TQTypeID: a small integer per C++ type, handed out on first use from one
// process-wide counter and fixed for the rest of the run. Attribute ids carry
// the type id of the class that declares them, and attribute values carry
// the type id of their value type.
#pragma once

#include <cstdint>

class TQTypeIDBase {
protected:
	// 1, 2, 3 … in order of first use; 0 is never handed out.
	static uint32_t		GetUniqueID			();
};

template < typename TYPE >
class TQTypeID : public TQTypeIDBase {
public:
	static uint32_t GetID () {
		static const uint32_t id = GetUniqueID ();
		return id;
	}
};
