# zelusb_layer(<target> [DIRECTORY <dir>] [HEADERS <header>...] [USES <layer-or-path>...])
#
# Makes <target> a layer whose build fails when one of its files includes a
# header of a layer above it (or of any part it has not declared).
#
# The layer's own files are every .h/.c/.cpp directly in DIRECTORY, or, for
# layers that share a folder with others, the target's sources, the header
# beside each source and the HEADERS listed. Its files may include (with
# quotes, as our own headers are included) only
#   - its own files,
#   - what each USES entry names: another layer (a target made a layer with
#     this function), which grants what that layer may include; or a path
#     relative to the source root, a folder ("platform") or a single header
#     ("zelusb/usb_ids.h", or a public header by its bare name, "zelusb.h").
# The check runs before the target compiles and again whenever one of the
# layer's files changes. Link only the layers named in USES, so that a call
# upward fails at link time too.
set(ZELUSB_LAYER_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_layer_includes.cmake)

function(zelusb_layer target)
  cmake_parse_arguments(ARG "" "DIRECTORY" "HEADERS;USES" ${ARGN})
  if(ARG_DIRECTORY)
    get_filename_component(dir ${ARG_DIRECTORY} ABSOLUTE)
    file(GLOB files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.c ${dir}/*.cpp)
    file(RELATIVE_PATH own ${CMAKE_SOURCE_DIR} ${dir})
  else()
    get_target_property(sources ${target} SOURCES)
    set(files)
    foreach(f IN LISTS sources ARG_HEADERS)
      get_filename_component(f ${f} ABSOLUTE)
      list(APPEND files ${f})
      get_filename_component(base ${f} NAME_WLE)
      get_filename_component(fdir ${f} DIRECTORY)
      if(EXISTS ${fdir}/${base}.h)
        list(APPEND files ${fdir}/${base}.h)
      endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    set(own)
    foreach(f IN LISTS files)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
      list(APPEND own ${rel})
    endforeach()
  endif()

  set(allowed ${own})
  foreach(use IN LISTS ARG_USES)
    if(TARGET ${use})
      get_target_property(granted ${use} ZELUSB_LAYER_ALLOWED)
      if(NOT granted)
        message(FATAL_ERROR "zelusb_layer(${target}): ${use} is not a layer")
      endif()
      list(APPEND allowed ${granted})
    else()
      list(APPEND allowed ${use})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(TARGET ${target} PROPERTY ZELUSB_LAYER_ALLOWED ${allowed})

  set(settings ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer.cmake)
  file(GENERATE OUTPUT ${settings}
       CONTENT "set(layer ${target})\nset(layer_files [[${files}]])\nset(layer_allowed [[${allowed}]])\n")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer.ok)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSETTINGS=${settings} -P ${ZELUSB_LAYER_CHECK_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${settings} ${ZELUSB_LAYER_CHECK_SCRIPT}
    COMMENT "Checking the includes of layer ${target}"
    VERBATIM)
  add_custom_target(${target}_layer_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer_check)
endfunction()
