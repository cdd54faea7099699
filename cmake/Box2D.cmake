# Box2D 2.4.1 from Debian's source package, patched by scripts/setup.sh (per-
# world sleep parameters, two-sided chains, mass 1 for a dynamic body without
# mass; a position solver that reuses a body's rotation while its angle stays,
# a time of impact pass over only the contacts that can have one) and linked
# statically. The patch changes b2World's layout, so the distribution's own
# libbox2d must never be linked in its place.
set(VEXO_BOX2D_DIR ${CMAKE_SOURCE_DIR}/.deps/box2d)
if(NOT EXISTS ${VEXO_BOX2D_DIR}/include/box2d/b2_world.h)
	message(FATAL_ERROR "Box2D sources missing: run scripts/setup.sh first")
endif()

file(GLOB VEXO_BOX2D_SOURCES ${VEXO_BOX2D_DIR}/src/*/*.cpp)
add_library(vexo_box2d STATIC ${VEXO_BOX2D_SOURCES})
target_include_directories(vexo_box2d SYSTEM PUBLIC ${VEXO_BOX2D_DIR}/include)
target_include_directories(vexo_box2d PRIVATE ${VEXO_BOX2D_DIR}/src)
# The engine checks what the library only asserts; the asserts stay out in
# every build type, in the library and in the inline code of its headers
# that engine files compile, so every build runs the same library code.
target_compile_definitions(vexo_box2d PUBLIC NDEBUG)

# The solvers' two-component vector code takes 8% fewer instructions with
# SSE4 (x86-64-v2: up to SSE4.2 and POPCNT, which 64-bit x86 processors have
# had for over a decade), and a step of a large stack some 6% less time.
# Only where the compiler takes the level and the building machine runs it;
# without contraction into fused multiply-adds (which the level lacks in any
# case) every result is the same bits as the baseline build's.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND NOT CMAKE_CROSSCOMPILING)
	include(CheckCXXSourceRuns)
	set(CMAKE_REQUIRED_FLAGS "-march=x86-64-v2")
	check_cxx_source_runs("
		int main () {
			__builtin_cpu_init ();
			return __builtin_cpu_supports ( \"sse4.2\" ) && __builtin_cpu_supports ( \"popcnt\" ) ? 0 : 1;
		}" VEXO_BOX2D_X86_64_V2)
	unset(CMAKE_REQUIRED_FLAGS)
	if(VEXO_BOX2D_X86_64_V2)
		target_compile_options(vexo_box2d PRIVATE -march=x86-64-v2 -ffp-contract=off)
	endif()
endif()
