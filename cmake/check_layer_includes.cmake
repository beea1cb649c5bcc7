# cmake -DSETTINGS=<file> -P check_layer_includes.cmake
# Fails when a file of a layer includes, with quotes, a header its layer may
# not use (see zelusb_layer in Layers.cmake). SETTINGS sets `layer`,
# `layer_files` and `layer_allowed`.
include(${SETTINGS})

set(faults)
foreach(file IN LISTS layer_files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    set(ok FALSE)
    foreach(entry IN LISTS layer_allowed)
      string(LENGTH "${entry}/" n)
      string(SUBSTRING "${header}" 0 ${n} head)
      if(header STREQUAL entry OR head STREQUAL "${entry}/")
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      list(APPEND faults "  ${file}: includes \"${header}\"")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  list(JOIN layer_allowed ", " allowed)
  message(FATAL_ERROR "Layer ${layer} includes what lies above it or outside what it uses:\n${text}\n"
                      "It may include: ${allowed}")
endif()
