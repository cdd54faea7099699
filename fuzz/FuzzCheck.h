// FuzzCheck: the one assertion the fuzz targets share. A broken invariant
// aborts, so the fuzzer keeps the input that broke it as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition) \
	do { \
		if ( !( condition )) { \
			fprintf ( stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition ); \
			abort (); \
		} \
	} while ( 0 )
