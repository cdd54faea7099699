// TestWait: how long a test waits for what another thread or process does.
// A wait ends as soon as what it waits for holds; only an event that never
// comes runs it to the deadline, which is long enough for a cold cache, the
// sanitizer build and a loaded two-core machine.
#pragma once

#include <chrono>

namespace TestWait {

constexpr double SECONDS = 60.0;

// Calls pass until done holds or the deadline has gone by; whether done held.
template < typename DONE, typename PASS >
bool Until ( DONE done, PASS pass ) {
	auto end = std::chrono::steady_clock::now () + std::chrono::duration < double >( SECONDS );
	while ( !done ()) {
		if ( std::chrono::steady_clock::now () > end ) return false;
		pass ();
	}
	return true;
}

} // namespace TestWait
