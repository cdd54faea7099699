# vexo_library(<name> DEPS <targets...>): one static library per source folder,
# built from every .cpp and .c in src/<name>. Headers are included by folder,
# as in #include "core/VEXOGlobals.h".
function(vexo_library name)
	cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
	file(GLOB sources CONFIGURE_DEPENDS
		${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
	add_library(vexo_${name} STATIC ${sources})
	target_include_directories(vexo_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
	target_compile_options(vexo_${name} PRIVATE ${VEXO_WARNINGS})
	target_link_libraries(vexo_${name} PUBLIC ${ARG_DEPS})
endfunction()

# vexo_test(<subsystem> [AS <name>] LIBS <targets...>): one GoogleTest binary
# per subsystem, built from tests/<subsystem>/*.cpp and registered with CTest,
# as test_<subsystem> and test <subsystem> or, with AS, under that name.
function(vexo_test name)
	cmake_parse_arguments(ARG "" "AS" "LIBS" ${ARGN})
	file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
	if(NOT sources)
		return()
	endif()
	set(test ${name})
	if(ARG_AS)
		set(test ${ARG_AS})
	endif()
	add_executable(test_${test} ${sources})
	target_compile_options(test_${test} PRIVATE ${VEXO_WARNINGS})
	target_include_directories(test_${test} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
	target_link_libraries(test_${test} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
	add_test(NAME ${test} COMMAND test_${test} --gtest_brief=1
		WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
