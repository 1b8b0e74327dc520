# The web build's libraries: the same target names as cmake/deps.cmake, made
# from what scripts/web-deps.sh built with emcc into WEB_SYSROOT. Headers of
# the header-only libraries are Debian's own.
set(WEB_SYSROOT "${CMAKE_SOURCE_DIR}/.cache/web/sysroot" CACHE PATH "Libraries built with emcc (scripts/web-deps.sh)")
if(NOT EXISTS "${WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in ${WEB_SYSROOT}: run scripts/web-deps.sh (scripts/web.sh does)")
endif()
set(_inc "${WEB_SYSROOT}/include")
# Only JavaScript-based exceptions exist in this Emscripten; the code throws and catches.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
set(_lib "${WEB_SYSROOT}/lib")

function(web_library name)
  cmake_parse_arguments(W "" "" "INCLUDE;LIBS;OPTIONS;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDE)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDE}")
  endif()
  if(W_LIBS OR W_LINK)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${W_LIBS};${W_LINK}")
  endif()
  if(W_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_OPTIONS "${W_OPTIONS}")
  endif()
endfunction()

# SDL2's folder comes before the SDL1 shim emcc always puts on the include path.
web_library(PkgConfig::SDL2 INCLUDE "${_inc}/SDL2" LIBS "${_lib}/libSDL2.a" OPTIONS "-D_REENTRANT")
web_library(PkgConfig::EPOXY)  # the GL ES 3.0 / WebGL 2 headers come with emcc
web_library(PkgConfig::FRIBIDI INCLUDE "${_inc}/fribidi" LIBS "${_lib}/libfribidi.a")
web_library(SQLite::SQLite3 INCLUDE "${_inc}" LIBS "${_lib}/libsqlite3.a")
web_library(ZLIB::ZLIB INCLUDE "${_inc}" LIBS "${_lib}/libz.a")
web_library(pugixml::pugixml INCLUDE "${_inc}" LIBS "${_lib}/libpugixml.a")
web_library(nlohmann_json::nlohmann_json INCLUDE "${_inc}")
web_library(glm::glm INCLUDE "${_inc}")
web_library(CURL::libcurl)     # the browser's fetch takes its place
web_library(Threads::Threads)  # single-threaded: work falls back to the main thread
web_library(rf_bullet_libs LIBS "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")
add_library(rf_bullet INTERFACE)
target_include_directories(rf_bullet SYSTEM INTERFACE "${_inc}/bullet")
target_link_libraries(rf_bullet INTERFACE rf_bullet_libs)

# The stb implementations, which the desktop gets from Debian's libstb.
add_library(rf_stb STATIC ${CMAKE_SOURCE_DIR}/web/stb_impl.c)
target_include_directories(rf_stb PUBLIC "${_inc}/stb")
target_compile_options(rf_stb PRIVATE -w)
web_library(PkgConfig::STB LINK rf_stb)

