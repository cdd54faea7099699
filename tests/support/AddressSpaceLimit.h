// Runs part of a test in a child process whose address space may grow by
// only so much, for tests of what the engine does when memory runs short.
// AddressSanitizer's allocator ends the process rather than fail an
// allocation, so such a test has nothing to show in the sanitizer build.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/PeakResident.h"

#include <cstdio>
#include <functional>

#if defined ( __has_feature )
	#if __has_feature ( address_sanitizer )
		#define VEXO_TEST_ALLOCATOR_ABORTS 1
	#endif
#endif
#if defined ( __SANITIZE_ADDRESS__ ) && !defined ( VEXO_TEST_ALLOCATOR_ABORTS )
	#define VEXO_TEST_ALLOCATOR_ABORTS 1
#endif

// Forks; the child runs body with room for extraMb more of address space
// and exits with what body returns (101 when it throws). The child's exit
// status, or 128 plus the signal that ended it.
inline int RunWithAddressSpaceLimit ( size_t extraMb, const std::function < int () >& body ) {

	fflush ( nullptr );
	pid_t child = fork ();
	if ( child == 0 ) {
		rlimit limit;
		limit.rlim_cur = limit.rlim_max = ( rlim_t )( ProcStatusKb ( "VmSize:" ) + ( double )extraMb * 1024.0 ) * 1024;
		int code = 100;
		if ( setrlimit ( RLIMIT_AS, &limit ) == 0 ) {
			try {
				code = body ();
			}
			catch ( ... ) {
				code = 101;
			}
		}
		fflush ( nullptr );
		_exit ( code );
	}
	if ( child < 0 ) return -1;
	int status = 0;
	if ( waitpid ( child, &status, 0 ) != child ) return -1;
	return WIFEXITED ( status ) ? WEXITSTATUS ( status ) : 128 + WTERMSIG ( status );
}
