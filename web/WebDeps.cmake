# The libraries of the browser build, under the names the native build finds them by. scripts/web
# builds SDL2, Bullet and Recast/Detour from Debian's sources into STORE_WEB_DEPS and leaves
# SQLite's single-file source and Dear ImGui's sources there; the header-only libraries are the
# system's own (scripts/install-deps), reached through links in STORE_WEB_DEPS/sysinclude so that
# nothing else of /usr/include comes in.
set(STORE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "The browser build's libraries (scripts/web)")
enable_language(C)  # SQLite and stb
# The programs take every object of the game's library (see STORE_CORE_ALL); wasm-ld does it
# as GNU ld does, which CMake does not know of this platform.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
set(WEB_INC "${STORE_WEB_DEPS}/include")
set(WEB_SYS "${STORE_WEB_DEPS}/sysinclude")
set(WEB_LIB "${STORE_WEB_DEPS}/lib")
# The libraries are C++ with exceptions, as the game is (a component's failure is caught).
set(STORE_WEB_EXCEPTIONS -fexceptions)

# What the browser's standard library (libc++ 13) names otherwise.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/web-compat.h")

add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${WEB_SYS})
foreach(name nlohmann_json::nlohmann_json CLI11::CLI11 Threads::Threads)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES web_headers)
endforeach()
add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_LINK_LIBRARIES web_headers
  INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
add_library(spdlog::spdlog INTERFACE IMPORTED)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_LINK_LIBRARIES fmt::fmt
  INTERFACE_COMPILE_DEFINITIONS SPDLOG_FMT_EXTERNAL=1)
set(TWEENY_INCLUDE_DIR ${WEB_SYS})

# SQLite: no threads in the page, no extensions to load.
add_library(web_sqlite STATIC ${STORE_WEB_DEPS}/sqlite/sqlite3.c)
target_include_directories(web_sqlite SYSTEM PUBLIC ${STORE_WEB_DEPS}/sqlite)
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION=1
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
target_compile_options(web_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS web_sqlite)

set(BULLET_INCLUDE_DIRS ${WEB_INC}/bullet)
set(BULLET_LIBRARIES ${WEB_LIB}/libBulletDynamics.a ${WEB_LIB}/libBulletCollision.a ${WEB_LIB}/libLinearMath.a)
foreach(lib Recast Detour DetourCrowd)
  add_library(recast::${lib} STATIC IMPORTED)
  set_target_properties(recast::${lib} PROPERTIES IMPORTED_LOCATION ${WEB_LIB}/lib${lib}.a
    INTERFACE_INCLUDE_DIRECTORIES ${WEB_INC}/recastnavigation)
endforeach()

# stb: the system's headers, their code compiled here (the native build links Debian's libstb).
add_library(web_stb STATIC ${CMAKE_SOURCE_DIR}/web/stb.c)
target_include_directories(web_stb SYSTEM PUBLIC ${WEB_SYS}/stb)
target_compile_options(web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS web_stb)

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${WEB_LIB}/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${WEB_INC}/SDL2)
add_library(OpenGL::GL INTERFACE IMPORTED)

# Dear ImGui with its SDL2 and OpenGL ES 3 back ends.
set(WEB_IMGUI ${STORE_WEB_DEPS}/imgui)
add_library(web_imgui STATIC ${WEB_IMGUI}/imgui.cpp ${WEB_IMGUI}/imgui_draw.cpp ${WEB_IMGUI}/imgui_tables.cpp
  ${WEB_IMGUI}/imgui_widgets.cpp ${WEB_IMGUI}/backends/imgui_impl_sdl.cpp
  ${WEB_IMGUI}/backends/imgui_impl_opengl3.cpp)
target_include_directories(web_imgui SYSTEM PUBLIC ${WEB_IMGUI})
target_compile_definitions(web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3=1)
target_compile_options(web_imgui PRIVATE -w)
target_link_libraries(web_imgui PRIVATE SDL2::SDL2)
add_library(PkgConfig::IMGUI ALIAS web_imgui)

add_compile_options(${STORE_WEB_EXCEPTIONS})
add_link_options(${STORE_WEB_EXCEPTIONS})

# The browser's compiler (clang 14) crashes splitting a coroutine into which a function with a
# try block was inlined; in this file it keeps such functions out of line.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/ads/AppOpenAdManager.cpp PROPERTIES
  COMPILE_OPTIONS -fno-inline-functions)
