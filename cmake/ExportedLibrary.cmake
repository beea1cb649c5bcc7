# The version of the libraries' binary interface. It is the number in their
# SONAME (libzelusb.so.1): programs record that name and the run-time package
# installs the library under it, with the plain name (libzelusb.so) a link of
# the development package. Raise it when an export changes incompatibly, and
# with it the names zelusb and fwtool load (zelusb/session/bindings.h,
# fwtool/main.cpp).
set(ZELUSB_INTERFACE_VERSION 1)

# zelusb_exported_library(<target> EXPORTS <file>)
# A shared library whose dynamic symbol table holds exactly the names listed,
# one per line, in <file>. Everything else stays local (hidden visibility plus
# a linker version script generated from the list; the script has no version
# node, which would add its name to the table). The library carries the
# interface version in its SONAME.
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
  set_target_properties(${target} PROPERTIES SOVERSION ${ZELUSB_INTERFACE_VERSION}
    VERSION ${ZELUSB_INTERFACE_VERSION}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
endfunction()
