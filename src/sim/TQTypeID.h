// TQTypeID: a small integer per C++ type, handed out on first use from one
// process-wide counter and fixed for the rest of the run. Attribute ids carry
// the type id of the class that declares them, and attribute values carry
// the type id of their value type.
#pragma once

#include <atomic>
#include <cstdint>

class TQTypeIDBase {
protected:
	// 1, 2, 3 … in order of first use; 0 is never handed out.
	static uint32_t		GetUniqueID			();
};

template < typename TYPE >
class TQTypeID : public TQTypeIDBase {
public:
	// Every attribute operation asks for one or two of these: once handed
	// out, an id is one load, and the callers carry none of the first use's
	// guarded set-up.
	static uint32_t GetID () {
		uint32_t id = sID.load ( std::memory_order_relaxed );
		return id ? id : Assign ();
	}

private:
	[[ gnu::noinline, gnu::cold ]] static uint32_t Assign () {
		static const uint32_t id = GetUniqueID ();
		sID.store ( id, std::memory_order_relaxed );
		return id;
	}

	static inline std::atomic < uint32_t > sID { 0 };
};
