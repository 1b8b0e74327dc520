# Helpers that turn a source folder into a library, a test program or a benchmark.

# The platform library sees only "platform/..." headers: its include root is a
# folder holding nothing but a link to src/platform, so a game header cannot be
# reached from engine code.
set(RF_PLATFORM_INC ${CMAKE_BINARY_DIR}/platform_include)
file(MAKE_DIRECTORY ${RF_PLATFORM_INC})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/platform ${RF_PLATFORM_INC}/platform SYMBOLIC)

# Where the game finds its data (platform/app/asset_folder.cpp): the installed
# layout is Debian's for games, the binary in games/ and its data in
# share/games/roadfire/, found from the binary's own folder. The build tree
# carries an assets link beside the binary; relative when the build lies in
# the checkout, so moving the checkout with its build keeps it working.
set(ROADFIRE_INSTALL_BINDIR games)
set(ROADFIRE_INSTALL_DATADIR share/games/roadfire)
file(RELATIVE_PATH rf_installed_assets /${ROADFIRE_INSTALL_BINDIR} /${ROADFIRE_INSTALL_DATADIR})
set(RF_ASSET_PLACES ROADFIRE_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets" ROADFIRE_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ROADFIRE_INSTALLED_ASSETS="${rf_installed_assets}")
string(FIND "${CMAKE_BINARY_DIR}/" "${CMAKE_SOURCE_DIR}/" rf_build_in_checkout)
if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  set(rf_assets_link ${CMAKE_SOURCE_DIR}/assets)
  if(rf_build_in_checkout EQUAL 0)
    file(RELATIVE_PATH rf_assets_link ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/assets)
  endif()
  file(CREATE_LINK ${rf_assets_link} ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
endif()

# roadfire_game_library(NAME DIR LINKS...) : one static library per game
# subsystem folder, linking the libraries below it that it uses. Like the
# platform, each has an include root holding only a link to its own folder
# (build/include/race/race -> src/race), so a library sees its own headers and
# those of the libraries it links, and an #include of a folder above it or
# beside it in the layer order (scripts/layers.sh) does not compile.
function(roadfire_game_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${srcs} "// ${dir} has no sources yet\n")
  endif()
  add_library(${name} STATIC ${srcs})
  set(root ${CMAKE_BINARY_DIR}/include/${dir})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC platform ${ARGN})
endfunction()

# roadfire_test_folder(DIR LINKS...) : every test folder becomes one GoogleTest
# program, linking the game libraries it tests.
function(roadfire_test_folder dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" tname "test_${rel}")
  add_executable(${tname} ${srcs})
  target_link_libraries(${tname} PRIVATE ${ARGN} rf_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${tname} PRIVATE RF_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "RF_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
