// Host entry points that open the Lua extension libraries the engine carries
// (SQL over SQLite3, the curl easy interface, crypto digests and sockets) in
// the current context's Lua state; without a current context they do
// nothing.
#pragma once

struct lua_State;

// The openers of the libraries linked into the engine.
extern "C" int luaopen_luasql_sqlite3 ( lua_State* L );
extern "C" int luaopen_luacurl ( lua_State* L );
extern "C" int luaopen_crypto ( lua_State* L );
extern "C" int luaopen_socket_core ( lua_State* L );
extern "C" int luaopen_mime_core ( lua_State* L );

void VXHLuaExtOpenSql ();
void VXHLuaExtOpenCurl ();
void VXHLuaExtOpenCrypto ();
void VXHLuaExtOpenSocket ();
