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

# vexo_test(<subsystem> LIBS <targets...>): one GoogleTest binary per
# subsystem, built from tests/<subsystem>/*.cpp and registered with CTest.
function(vexo_test name)
	cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
	file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
	if(NOT sources)
		return()
	endif()
	add_executable(test_${name} ${sources})
	target_compile_options(test_${name} PRIVATE ${VEXO_WARNINGS})
	target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
	target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
	add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1
		WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
