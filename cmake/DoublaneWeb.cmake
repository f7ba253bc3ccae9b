# The browser build: only the game (with the play bot on call, for ?bot=1), compiled with emscripten to doublane.js + doublane.wasm, with
# a native build's asset folder preloaded into the page's file system at /assets. The libraries
# come from scripts/web_deps.sh (DOUBLANE_WEB_DEPS, its prefix); the server, tools and tests
# are built natively.
#   emcmake cmake -S . -B build/web -DDOUBLANE_WEB_DEPS=PREFIX -DDOUBLANE_NATIVE_ASSETS=DIR
set(DOUBLANE_WEB_DEPS "" CACHE PATH "Prefix of the libraries built by scripts/web_deps.sh")
set(DOUBLANE_NATIVE_ASSETS "" CACHE PATH "A native build's assets folder (build/x/assets)")
if(NOT EXISTS "${DOUBLANE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "DOUBLANE_WEB_DEPS must be the prefix scripts/web_deps.sh prints")
endif()
if(NOT EXISTS "${DOUBLANE_NATIVE_ASSETS}/fonts")
  message(FATAL_ERROR "DOUBLANE_NATIVE_ASSETS must be a native build's assets folder")
endif()

# Exceptions are part of the game's error handling (JSON, files); the browser build keeps them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Header-only pieces from the system, each alone in a folder, so that no other system header
# can stand in for emscripten's own.
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
file(CREATE_LINK /usr/include/nlohmann ${web_include}/nlohmann SYMBOLIC)

set(deps ${DOUBLANE_WEB_DEPS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_include})
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${deps}/include/SDL2 ${deps}/include
  ${PROJECT_SOURCE_DIR}/src/runtime/web/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${deps}/lib/libSDL2_ttf.a ${deps}/lib/libSDL2_image.a ${deps}/lib/libfreetype.a
  ${deps}/lib/libvorbisfile.a ${deps}/lib/libvorbis.a ${deps}/lib/libogg.a ${deps}/lib/libSDL2.a)
set(SDL2_TTF_INCLUDE_DIRS ${deps}/include/SDL2)
# Every target sees the <coroutine> of runtime/web/include and the libraries' headers.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/src/runtime/web/include ${deps}/include
  ${web_include})

include(cmake/DoublaneFolders.cmake)
set(DOUBLANE_WEB ON)
add_subdirectory(src)
add_subdirectory(tools/play_bot)
