# Conversion warnings on the code that parses what comes from outside the
# program: printer answers, firmware, gamma, filter and settings files, and
# the emulator's command packets. There a silent narrowing turns one length,
# count or byte into another. The options go on these sources in every target
# that compiles them, wherever that target is defined; a source of the list
# that no target compiles stops the configuration, so a moved file cannot
# quietly lose its warnings.
set(zelusb_parsing_sources
  zelusb/protocol/response_reader.cpp
  zelusb/protocol/answer_rules.cpp
  zelusb/firmware/srecord_scanner.cpp
  zelusb/firmware/mot_reader.cpp
  zelusb/firmware/block_reader.cpp
  zelusb/pipeline/colour_adjust_settings.cpp
  zelusb/pipeline/mtf_kernel.cpp
  zelusb/pipeline/gamma_curve.cpp
  fwtool/settings.cpp
  emulator/model/command_packet.cpp)
set(zelusb_parsing_warnings -Wconversion -Wsign-conversion)

function(zelusb_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zelusb_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(zelusb_add_parsing_warnings)
  set(wanted "")
  foreach(source IN LISTS zelusb_parsing_sources)
    list(APPEND wanted ${PROJECT_SOURCE_DIR}/${source})
  endforeach()
  set(found "")
  zelusb_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE)
      if(source IN_LIST wanted)
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                     ${zelusb_parsing_warnings})
        list(APPEND found ${source})
      endif()
    endforeach()
  endforeach()
  foreach(source IN LISTS wanted)
    if(NOT source IN_LIST found)
      message(FATAL_ERROR "ParsingWarnings.cmake: no target compiles ${source}")
    endif()
  endforeach()
endfunction()
zelusb_add_parsing_warnings()
