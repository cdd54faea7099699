# vexo_library(<name> [EXCLUDE <files...>] DEPS <targets...>): one static
# library per source folder, built from every .cpp and .c in src/<name> but
# the files excluded (built apart by the folder itself). Headers are included
# by folder, as in #include "core/VEXOGlobals.h".
function(vexo_library name)
	cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
	file(GLOB sources CONFIGURE_DEPENDS
		${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
	foreach(excluded ${ARG_EXCLUDE})
		list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
	endforeach()
	add_library(vexo_${name} STATIC ${sources})
	target_include_directories(vexo_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
	target_compile_options(vexo_${name} PRIVATE ${VEXO_WARNINGS})
	target_link_libraries(vexo_${name} PUBLIC ${ARG_DEPS})
endfunction()

# vexo_test(<subsystem> [AS <name>] LIBS <targets...>): one GoogleTest binary
# per subsystem, built from tests/<subsystem>/*.cpp and registered with CTest.
# A part of a subsystem ("gfx/deck") makes test_gfx_deck, run as gfx.deck;
# with AS, the binary and the test take that name instead. The test code
# itself is built unoptimised: it is over half of what the test command
# compiles, -O0 compiles it two to three times faster, and what it exercises
# is the engine's own code, which keeps the build's optimisation.
function(vexo_test name)
	cmake_parse_arguments(ARG "" "AS" "LIBS" ${ARGN})
	file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
	if(NOT sources)
		return()
	endif()
	string(REPLACE "/" "_" target test_${name})
	string(REPLACE "/" "." test ${name})
	if(ARG_AS)
		set(target test_${ARG_AS})
		set(test ${ARG_AS})
	endif()
	add_executable(${target} ${sources})
	target_compile_options(${target} PRIVATE ${VEXO_WARNINGS} -O0)
	target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
	target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
	add_test(NAME ${test} COMMAND ${target} --gtest_brief=1
		WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
