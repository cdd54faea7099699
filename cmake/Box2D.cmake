# Box2D 2.4.1 from Debian's source package, patched by scripts/setup.sh (per-
# world sleep parameters, two-sided chains, mass 1 for a dynamic body without
# mass) and linked statically. The patch changes b2World's layout, so the
# distribution's own libbox2d must never be linked in its place.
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
