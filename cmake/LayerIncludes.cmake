# Run as a script (cmake -P) before a layer of zelusb/ is compiled: fails when
# a file of the layer includes a header of a zelusb/ layer that is not its own
# or one below it. Include directories cannot stop that (every layer's
# headers are found from the same root), this check does.
#   DIR      the layer's folder
#   ALLOWED  the folders it may include from, separated by commas
#   STAMP    the file written when every include is allowed
cmake_minimum_required(VERSION 3.16)
string(REPLACE "," ";" allowed "${ALLOWED}")
file(GLOB files "${DIR}/*.h" "${DIR}/*.cpp")
set(upward "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]zelusb/[a-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "zelusb/([a-z_]+)/" ignored "${line}")
    if(NOT CMAKE_MATCH_1 IN_LIST allowed)
      string(APPEND upward "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(upward)
  message(FATAL_ERROR "a layer of zelusb/ includes a layer above it (it may use: ${ALLOWED}):${upward}")
endif()
file(TOUCH "${STAMP}")
