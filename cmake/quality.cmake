# Quality gates: the fuzz targets and their replays, and what the quality
# tests need from the build (the game binary they start as a child).
#
# -DROADFIRE_FUZZ=ON with clang (CC=clang-14 CXX=clang++-14) builds one
# libFuzzer program fuzz_<name> per target under AddressSanitizer and
# UndefinedBehaviorSanitizer from the sources the target reaches, compiled
# with coverage. Every build also gets fuzz_replay_<name>: the same target
# run once over its seed corpus and its saved crashers, as a test.

option(ROADFIRE_FUZZ "Build the libFuzzer targets (clang)" OFF)

set(RF_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tools/fuzz)
set(rf_fuzz_targets xml_reader level_loader ads_config image_decode settings promo_text)
# What each target's replay links.
set(rf_fuzz_links_xml_reader platform)
set(rf_fuzz_links_level_loader rf_race)
set(rf_fuzz_links_ads_config platform)
set(rf_fuzz_links_image_decode platform)
set(rf_fuzz_links_settings rf_ads)
set(rf_fuzz_links_promo_text rf_ads)

# Sources each target reaches, for the instrumented build.
# What a target reaches beyond them comes from these libraries, uninstrumented
# (the settings reach the engine, and through it input, the interface and the store).
set(rf_fuzz_plain_settings platform)
set(rf_fuzz_src_common src/platform/core/log.cpp)
set(rf_fuzz_src_xml_reader src/platform/text/xml_reader.cpp)
set(rf_fuzz_src_level_loader src/race/level/level_loader.cpp src/race/level/level_template.cpp
    src/race/level/track_geometry.cpp src/platform/render/mesh_data.cpp src/platform/render/shapes.cpp)
set(rf_fuzz_src_ads_config src/platform/ads/ads_config.cpp)
set(rf_fuzz_src_image_decode src/platform/net/image_decode.cpp ${RF_FUZZ_DIR}/stb_image_impl.c)
set(rf_fuzz_src_promo_text src/ads/promo_text.cpp src/platform/app/application.cpp)
set(rf_fuzz_src_settings src/ads/ads_settings.cpp src/platform/app/services.cpp src/platform/app/asset_folder.cpp
    src/platform/app/application.cpp
    src/platform/net/http_client.cpp src/platform/net/image_decode.cpp
    ${RF_FUZZ_DIR}/stb_image_impl.c src/platform/prefs/memory_store.cpp src/platform/prefs/store.cpp
    src/platform/core/engine.cpp src/platform/core/object.cpp src/platform/core/handle.cpp
    src/platform/core/routine.cpp)

# The sanitizer build decodes pictures with the decoder compiled here, under
# its sanitizers, instead of the system's compiled copy: an overrun inside
# the decoder on a replayed input (or any test's picture) is then reported
# rather than silently scribbling memory. The copy in the game library is
# found before the system's.
if(ROADFIRE_SANITIZE)
  target_sources(platform PRIVATE ${RF_FUZZ_DIR}/stb_image_impl.c)
endif()

if(ROADFIRE_TESTS)
  foreach(t ${rf_fuzz_targets})
    add_executable(fuzz_replay_${t} ${RF_FUZZ_DIR}/${t}_fuzz.cpp ${RF_FUZZ_DIR}/replay_main.cpp)
    target_link_libraries(fuzz_replay_${t} PRIVATE ${rf_fuzz_links_${t}})
    add_test(NAME fuzz_replay_${t}
             COMMAND fuzz_replay_${t} ${RF_FUZZ_DIR}/corpus/${t} ${RF_FUZZ_DIR}/crashers/${t})
  endforeach()
  if(TARGET test_quality)
    target_compile_definitions(test_quality PRIVATE RF_GAME_BINARY="$<TARGET_FILE:roadfire>")
    add_dependencies(test_quality roadfire)
  endif()
endif()

if(ROADFIRE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ROADFIRE_FUZZ needs clang (CC=clang-14 CXX=clang++-14)")
  endif()
  set(rf_fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  foreach(t ${rf_fuzz_targets})
    set(srcs ${RF_FUZZ_DIR}/${t}_fuzz.cpp)
    foreach(s ${rf_fuzz_src_common} ${rf_fuzz_src_${t}})
      if(IS_ABSOLUTE ${s})
        list(APPEND srcs ${s})
      else()
        list(APPEND srcs ${CMAKE_SOURCE_DIR}/${s})
      endif()
    endforeach()
    add_executable(fuzz_${t} ${srcs})
    target_include_directories(fuzz_${t} PRIVATE ${RF_PLATFORM_INC} ${CMAKE_SOURCE_DIR}/src ${STB_INCLUDE_DIRS})
    target_link_libraries(fuzz_${t} PRIVATE pugixml::pugixml nlohmann_json::nlohmann_json glm::glm CURL::libcurl ZLIB::ZLIB)
    target_link_libraries(fuzz_${t} PRIVATE ${rf_fuzz_plain_${t}})
    target_compile_definitions(fuzz_${t} PRIVATE ${RF_ASSET_PLACES})
    target_compile_options(fuzz_${t} PRIVATE ${rf_fuzz_flags})
    target_link_options(fuzz_${t} PRIVATE ${rf_fuzz_flags})
    set_target_properties(fuzz_${t} PROPERTIES EXCLUDE_FROM_ALL ON)
    list(APPEND rf_fuzz_programs fuzz_${t})
  endforeach()
  add_custom_target(fuzzers DEPENDS ${rf_fuzz_programs})
endif()
