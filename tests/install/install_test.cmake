# Installs the build tree into a fresh prefix, then builds and runs two small
# applications against it, each twice: through the CMake package and through
# pkg-config. Arguments: BUILD_DIR, SOURCE_DIR, WORK_DIR, GENERATOR.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

# Runs a command that must fail with `status` and print `expected` on
# standard error.
function(expect_failure status expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL status OR NOT err STREQUAL expected)
    message(FATAL_ERROR "${ARGN}: status ${rc}, expected ${status}\n${err}expected:\n${expected}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f include/zelusb.h include/usbport.h include/colorxform.h include/imagefx.h include/zelresult.h
          lib/libzelusb.so lib/libusbport.so lib/libcolorxform.so lib/libimagefx.so lib/libzelresult.so
          lib/libzelusb.so.1 lib/libusbport.so.1 lib/libcolorxform.so.1 lib/libimagefx.so.1 lib/libzelresult.so.1
          bin/fwtool bin/zelsim bin/zelprint bin/zelstatus
          share/man/man1/fwtool.1 share/man/man1/zelsim.1 share/man/man1/zelprint.1
          share/man/man1/zelstatus.1
          lib/udev/rules.d/70-zelusb-printers.rules
          lib/pkgconfig/zelusb.pc lib/pkgconfig/zelresult.pc lib/cmake/Zelusb/ZelusbConfig.cmake)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ ${prefix}/lib/udev/rules.d/70-zelusb-printers.rules rules)
if(NOT rules MATCHES "ATTRS\\{idVendor\\}==\"[0-9a-f][0-9a-f][0-9a-f][0-9a-f]\"" OR NOT rules MATCHES "GROUP=\"lp\"")
  message(FATAL_ERROR "the udev rule names no vendor id or no group lp:\n${rules}")
endif()

# The installed programs find their libraries from wherever they are.
run(${prefix}/bin/zelprint --help)
run(${prefix}/bin/zelsim --help)
run(${prefix}/bin/zelstatus --help)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_RPATH=${prefix}/lib)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
run(${WORK_DIR}/consumer/consumer)
if(NOT last_output STREQUAL "bound=0 slots=1\n")
  message(FATAL_ERROR "unexpected output of the CMake-built consumer: ${last_output}")
endif()

set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(pkg-config --cflags --libs zelusb)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(c++ ${SOURCE_DIR}/tests/install/consumer/main.cpp ${flags} -Wl,-rpath,${prefix}/lib
    -o ${WORK_DIR}/pkgconfig-consumer)
run(${WORK_DIR}/pkgconfig-consumer)
if(NOT last_output STREQUAL "bound=0 slots=1\n")
  message(FATAL_ERROR "unexpected output of the pkg-config-built consumer: ${last_output}")
endif()

# The example program, built as a third party would: with find_package and
# with pkg-config. Run without printers (an empty emulator directory), it
# reports the library's result code in words; with a wrong file, it says so.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/print_image -B ${WORK_DIR}/example -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_RPATH=${prefix}/lib -DCMAKE_C_FLAGS=-Wall\ -Wextra\ -Werror)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/example)
run(pkg-config --cflags --libs zelusb zelresult)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(cc -Wall -Wextra -Werror ${SOURCE_DIR}/examples/print_image/print_image.c ${flags} -Wl,-rpath,${prefix}/lib
    -o ${WORK_DIR}/pkgconfig-example)

file(MAKE_DIRECTORY ${WORK_DIR}/no-printers)
file(WRITE ${WORK_DIR}/tiny.ppm "P6 2 1 255\nABCDEF")  # two pixels
set(ENV{ZELUSB_BACKEND} sim)
set(ENV{ZELUSB_SIM_DIR} ${WORK_DIR}/no-printers)
foreach(example ${WORK_DIR}/example/print_image ${WORK_DIR}/pkgconfig-example)
  expect_failure(2 "usage: print_image IMAGE.ppm [SERIAL]\n" ${example})
  expect_failure(1 "print_image: ${WORK_DIR}/missing.ppm: not a readable P6 PPM image\n"
                 ${example} ${WORK_DIR}/missing.ppm)
  expect_failure(1 "print_image: cannot open the printers: 1004 ZELUSB_E_NO_PRINTER: no printer found: the USB port cannot be opened\n"
                 ${example} ${WORK_DIR}/tiny.ppm)
endforeach()
