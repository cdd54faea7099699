// Includes a private header of Lua's from outside VEXOLuaVM.cpp, which must
// not build: the test core.lua_private_headers builds this file and expects
// the header not to be found.
extern "C" {
#include "lstate.h"
}
