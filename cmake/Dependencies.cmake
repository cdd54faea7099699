# Debian's packages, installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(GTest REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
# The window's X errors and the windows movies and web views are placed in:
# SDL2 loads the same libX11 at run time.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# The movie's picture window, over the XCB that libX11 is built on.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET jansson)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)

# Lua extension modules the engine links in: Debian's static LuaSQL SQLite3
# driver and LuaSocket cores (they call into our own Lua build, hence the
# link to vexo_lua after them) and the Lua half of LuaSocket, embedded.
find_package(SQLite3 REQUIRED)
find_library(VEXO_LUASQL_SQLITE3_LIB NAMES liblua5.1-sql-sqlite3.a REQUIRED)
find_library(VEXO_LUASOCKET_CORE_LIB NAMES liblua5.1-socket.a REQUIRED)
find_library(VEXO_LUASOCKET_MIME_LIB NAMES liblua5.1-mime.a REQUIRED)
find_path(VEXO_LUASOCKET_LUA_DIR socket/http.lua PATHS /usr/share/lua/5.1 NO_DEFAULT_PATH REQUIRED)
foreach(lib LUASQL_SQLITE3 LUASOCKET_CORE LUASOCKET_MIME)
	add_library(Vexo::${lib} STATIC IMPORTED)
	set_target_properties(Vexo::${lib} PROPERTIES IMPORTED_LOCATION ${VEXO_${lib}_LIB}
		INTERFACE_LINK_LIBRARIES vexo_lua)
endforeach()
set_property(TARGET Vexo::LUASQL_SQLITE3 APPEND PROPERTY INTERFACE_LINK_LIBRARIES SQLite::SQLite3)

# Audio: Ogg Vorbis decoding, and the platform's audio files over the file
# library and the sample-rate converter (vorbisenc only writes test fixtures).
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# The Ogg reader checks a chained file's links itself before vorbisfile opens it.
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)

# Local notifications, shown on the desktop where a notification daemon runs.
pkg_check_modules(LIBNOTIFY REQUIRED IMPORTED_TARGET libnotify)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)

# Movies over GStreamer, drawn into a child of the game's X window; web
# views over WebKitGTK in windows placed over the game's.
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-video-1.0)
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0)
pkg_check_modules(WEBKITGTK_PAGE REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
# Their modules are opened through GModule, in the lock order of GStreamer's
# plug-in loads.
pkg_check_modules(GMODULE REQUIRED IMPORTED_TARGET gmodule-2.0)
