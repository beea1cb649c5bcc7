# zelusb_exported_library(<target> EXPORTS <file>)
# A shared library whose dynamic symbol table holds exactly the names listed,
# one per line, in <file>. Everything else stays local (hidden visibility plus
# a linker version script generated from the list).
function(zelusb_exported_library target)
  cmake_parse_arguments(ARG "" "EXPORTS" "" ${ARGN})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(STRINGS ${ARG_EXPORTS} names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
  set(body "{\n")
  if(names)
    string(APPEND body "  global:\n")
    foreach(n IN LISTS names)
      string(APPEND body "    ${n};\n")
    endforeach()
  endif()
  string(APPEND body "  local: *;\n};\n")
  file(GENERATE OUTPUT ${script} CONTENT "${body}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS "LINKER:--version-script=${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS})
  # Every symbol must resolve at link time - except in clang's sanitizer
  # builds: clang links the sanitizer run-times into programs only, and a
  # shared library takes their entry points from the program that loads it.
  if(NOT (ZELUSB_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY ZELUSB_EXPORT_LIST ${ARG_EXPORTS})
endfunction()
