# Installation: public headers, the libraries, the programs with their manual
# pages, a pkg-config file and a CMake package for applications that link
# zelusb (and zelresult, the result codes in words), and a udev rule that
# gives group lp access to the supported printers.
include(CMakePackageConfigHelpers)

install(FILES include/zelusb.h include/usbport.h include/colorxform.h include/imagefx.h
              tools/common/include/zelresult.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(TARGETS zelusb zelusb_headers zelresult EXPORT ZelusbTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS usbport colorxform imagefx
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS fwtool zelsim zelstatus zelprint RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/man/fwtool.1 doc/man/zelsim.1 doc/man/zelprint.1 doc/man/zelstatus.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(EXPORT ZelusbTargets NAMESPACE Zelusb::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zelusb)
configure_package_config_file(cmake/ZelusbConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ZelusbConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zelusb)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZelusbConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ZelusbConfig.cmake ${CMAKE_BINARY_DIR}/ZelusbConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zelusb)

# The pkg-config files find the prefix from their own place, so an installed
# tree can move; the way up depends on how deep the library directory is
# ("lib", or "lib/x86_64-linux-gnu" when installing into /usr).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZELUSB_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH up "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" up "${up}")
  set(ZELUSB_PC_PREFIX "\${pcfiledir}/${up}")
endif()
foreach(pc IN ITEMS zelusb zelresult)
  configure_file(cmake/${pc}.pc.in ${CMAKE_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# udev matches ids as four lower-case hexadecimal digits without "0x".
function(zelusb_udev_id out id)
  math(EXPR value "${id}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" hex "${value}")
  string(TOLOWER "${hex}" hex)
  string(LENGTH "${hex}" length)
  while(length LESS 4)
    string(PREPEND hex "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
zelusb_udev_id(ZELUSB_UDEV_VENDOR ${ZELUSB_VENDOR_ID})
zelusb_udev_id(ZELUSB_UDEV_PRODUCT1 ${ZELUSB_PRODUCT_ID1})
zelusb_udev_id(ZELUSB_UDEV_PRODUCT2 ${ZELUSB_PRODUCT_ID2})
set(ZELUSB_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "where the udev rule is installed, relative to the prefix unless absolute")
configure_file(cmake/zelusb-printers.rules.in ${CMAKE_BINARY_DIR}/70-zelusb-printers.rules @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/70-zelusb-printers.rules DESTINATION ${ZELUSB_UDEV_RULES_DIR})
