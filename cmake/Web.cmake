# The libraries of the browser build, under the same target names as the desktop's packages
# (engine/CMakeLists.txt links those). SDL2, Bullet and SQLite come built for WebAssembly in
# PEDALRUSH_WEB_PREFIX (scripts/web makes it from Debian's sources); OpenGL ES is WebGL 2 and
# OpenAL is emscripten's own, on Web Audio.
set(PEDALRUSH_WEB_PREFIX "" CACHE PATH "The WebAssembly libraries' prefix (scripts/web)")
if(NOT EXISTS "${PEDALRUSH_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "PEDALRUSH_WEB_PREFIX has no WebAssembly SDL2: build with scripts/web")
endif()
set(web_inc "${PEDALRUSH_WEB_PREFIX}/include")
set(web_lib "${PEDALRUSH_WEB_PREFIX}/lib")

function(pedalrush_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  if(arg_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${arg_INCLUDES})
  endif()
  if(arg_LIBS)
    target_link_libraries(${name} INTERFACE ${arg_LIBS})
  endif()
  if(arg_OPTIONS)
    target_link_options(${name} INTERFACE ${arg_OPTIONS})
  endif()
endfunction()

pedalrush_web_library(PkgConfig::BULLET INCLUDES "${web_inc}/bullet"
  LIBS "${web_lib}/libBulletDynamics.a" "${web_lib}/libBulletCollision.a" "${web_lib}/libLinearMath.a")
pedalrush_web_library(PkgConfig::SDL2 INCLUDES "${web_inc}/SDL2" LIBS "${web_lib}/libSDL2.a")
pedalrush_web_library(PkgConfig::SQLITE INCLUDES "${web_inc}" LIBS "${web_lib}/libsqlite3.a")
pedalrush_web_library(PkgConfig::OPENAL INCLUDES "${web_inc}" OPTIONS "-lopenal")
pedalrush_web_library(PkgConfig::GLESV2 OPTIONS "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2" "-sFULL_ES3")
pedalrush_web_library(OpenGL::GL)
pedalrush_web_library(nlohmann_json::nlohmann_json INCLUDES "${web_inc}")
pedalrush_web_library(glm::glm INCLUDES "${web_inc}")

# The game throws and catches (content errors, bad input): emscripten's exceptions on.
add_compile_options(-fexceptions)
# Its C++ library's coroutines are the experimental ones, which this compiler warns of at each use.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
