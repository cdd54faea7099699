// VXHStartupScript: the engine's own start-up script (startup.lua, compiled
// into the host as raw deflate data), which adds the Lua-side conveniences
// games expect to find: 2D classes, render passes, font and text-box
// helpers, class aliases.
#pragma once

// Runs the script in the current context: after every layer's start-up and
// the platform's classes, before the game's main.lua. An error in it is
// printed and the host goes on.
void		VXHLuaRunStartupScript		();
