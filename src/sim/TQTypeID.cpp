// TQTypeID: the process-wide counter behind every type id.
#include "sim/TQTypeID.h"

#include <atomic>

//----------------------------------------------------------------//
uint32_t TQTypeIDBase::GetUniqueID () {

	static std::atomic < uint32_t > next { 1 };
	return next++;
}
