# Fuzz targets (stand-in: the fuzzing infrastructure replaces this file).
#   zelusb_fuzz_target(<name> SOURCES <harness .cpp files> LIBRARIES <libs>)
# With -DZELUSB_FUZZ=ON (clang): <name>_fuzz, a libFuzzer program with
# AddressSanitizer and UndefinedBehaviorSanitizer. With tests: <name>_replay,
# which feeds every file of fuzz/corpus/<name>/ and fuzz/regressions/<name>/
# to the harness, as a test with the label fuzz-replay.
option(ZELUSB_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(ZELUSB_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(zelusb_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
  if(ZELUSB_FUZZ)
    add_executable(${name}_fuzz ${ARG_SOURCES})
    target_link_libraries(${name}_fuzz PRIVATE ${ARG_LIBRARIES} zelusb_warnings)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  endif()
  if(ZELUSB_BUILD_TESTS)
    add_executable(${name}_replay ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBRARIES} zelusb_warnings)
    add_test(NAME ${name}_replay COMMAND ${name}_replay
             ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name} ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
    set_tests_properties(${name}_replay PROPERTIES LABELS fuzz-replay)
  endif()
endfunction()
