# Fuzz targets. Every outside input has one: a harness in fuzz/<name>/ that
# defines LLVMFuzzerTestOneInput and hands the bytes to the same functions
# the libraries and programs use, a seed corpus in fuzz/corpus/<name>/ and
# the inputs that ever crashed in fuzz/regressions/<name>/.
#
#   zelusb_fuzz_target(<name> SOURCES <harness .cpp files> LIBRARIES <libs>)
#
# With -DZELUSB_FUZZ=ON (clang only) it builds fuzz_<name>, a libFuzzer
# program under AddressSanitizer and UndefinedBehaviorSanitizer, and the whole
# build is instrumented for coverage. In every build with tests it also
# builds fuzz_<name>_replay, the same harness with a plain main that feeds it
# every file of the two folders, registered with CTest (label fuzz-replay):
# the kept inputs run as ordinary tests with GCC too.
option(ZELUSB_FUZZ "Build the libFuzzer targets (clang; implies ZELUSB_SANITIZE)" OFF)

if(ZELUSB_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZELUSB_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++ "
                        "(Debian clang and libclang-rt-14-dev); the compiler is ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(ZELUSB_SANITIZE ON CACHE BOOL "Build with AddressSanitizer and UndefinedBehaviorSanitizer" FORCE)
  # Coverage instrumentation for everything the harnesses reach; only the
  # fuzz programs link libFuzzer itself. "full" also reports every comparison
  # to the fuzzer, which finds magic values and checksums but makes the code
  # two to three times slower; "counters" counts edges only, for a build whose
  # unit tests run on the same instrumented code (CI's clang build).
  set(ZELUSB_FUZZ_COVERAGE full CACHE STRING "Coverage for the fuzz targets: full or counters")
  set_property(CACHE ZELUSB_FUZZ_COVERAGE PROPERTY STRINGS full counters)
  if(ZELUSB_FUZZ_COVERAGE STREQUAL "full")
    add_compile_options(-fsanitize=fuzzer-no-link)
  elseif(ZELUSB_FUZZ_COVERAGE STREQUAL "counters")
    add_compile_options(-fsanitize-coverage=inline-8bit-counters,pc-table)
  else()
    message(FATAL_ERROR "ZELUSB_FUZZ_COVERAGE is full or counters, not ${ZELUSB_FUZZ_COVERAGE}")
  endif()
endif()

set(ZELUSB_FUZZ_DIR ${PROJECT_SOURCE_DIR}/fuzz)

function(zelusb_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "zelusb_fuzz_target(${name}): no SOURCES")
  endif()
  set(corpus ${ZELUSB_FUZZ_DIR}/corpus/${name})
  set(regressions ${ZELUSB_FUZZ_DIR}/regressions/${name})
  foreach(dir IN ITEMS ${corpus} ${regressions})
    if(NOT IS_DIRECTORY ${dir})
      message(FATAL_ERROR "zelusb_fuzz_target(${name}): ${dir} is missing (keep a .gitkeep in an empty one)")
    endif()
  endforeach()

  if(ZELUSB_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE zelusb_fuzz_support zelusb_warnings ${ARG_LIBRARIES})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
  if(ZELUSB_BUILD_TESTS)
    add_executable(fuzz_${name}_replay ${ARG_SOURCES})
    target_link_libraries(fuzz_${name}_replay PRIVATE zelusb_fuzz_replay zelusb_fuzz_support zelusb_warnings
                          ${ARG_LIBRARIES})
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_${name}_replay ${corpus} ${regressions})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS fuzz-replay TIMEOUT 300)
  endif()
endfunction()
