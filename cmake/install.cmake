# The game as a player installs it: its version and commit, the install rules
# (Debian's layout for games) and the Debian package.
#
#   cmake --install build --prefix P     P/games/roadfire, P/share/games/roadfire/...
#   cpack -G DEB --config build/CPackConfig.cmake

# The version lives in project(); the commit is read from git when configuring
# (and again after every commit or checkout, which touch HEAD's log).
set(ROADFIRE_COMMIT unknown)
find_package(Git QUIET)
function(rf_git out)
  execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    set(text "")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
if(GIT_FOUND)
  rf_git(rf_git_top rev-parse --show-toplevel)
  rf_git(rf_git_commit rev-parse --short=12 HEAD)
  rf_git(rf_git_log rev-parse --git-path logs/HEAD)
  # A source tree unpacked inside some other repository is not that repository's commit.
  if(rf_git_top AND rf_git_commit)
    file(REAL_PATH ${rf_git_top} rf_git_top)
    file(REAL_PATH ${CMAKE_SOURCE_DIR} rf_source_real)
    if(rf_git_top STREQUAL rf_source_real)
      set(ROADFIRE_COMMIT ${rf_git_commit})
      get_filename_component(rf_git_log "${rf_git_log}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
      if(EXISTS ${rf_git_log})
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rf_git_log})
      endif()
    endif()
  endif()
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/build_info.h.in ${CMAKE_BINARY_DIR}/generated/build_info.h @ONLY)
target_include_directories(roadfire PRIVATE ${CMAKE_BINARY_DIR}/generated)

install(TARGETS roadfire RUNTIME DESTINATION ${ROADFIRE_INSTALL_BINDIR})
# The promotion server's sample content is served by a tool, not read by the game.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${ROADFIRE_INSTALL_DATADIR}
        REGEX "/promo/server$" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/roadfire)

# The desktop entry starts the game by its full installed path (a prefix's
# games/ folder is often not on PATH), so it is written when installing,
# when the prefix is known.
install(CODE "
  get_filename_component(rf_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  set(ROADFIRE_EXEC \"\${rf_prefix}/${ROADFIRE_INSTALL_BINDIR}/roadfire\")
  set(rf_desktop \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/roadfire.desktop\")
  message(STATUS \"Installing: \${rf_desktop}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/roadfire.desktop.in\" \"\${rf_desktop}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${rf_desktop}\")
")
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/roadfire-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME roadfire.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/roadfire.svg DESTINATION share/icons/hicolor/scalable/apps)

# The package's dependencies: the shared libraries the binary links, found by
# dpkg-shlibdeps, and what it opens at run time, which no tool can see: the
# fonts under /usr/share/fonts and the GL library the window's context loads.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME roadfire)
set(CPACK_PACKAGE_VENDOR "Roadfire developers")
set(CPACK_PACKAGE_CONTACT "Roadfire developers <dev@roadfire.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade car-combat racing game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pick and upgrade cars with coins, race numbered levels against armed\nopponents, let your automatic gun take them down, hit checkpoints, fly\noff ramps and survive fail zones with a revive.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-core, libgl1")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
