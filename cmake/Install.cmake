# Installation: public headers, the four libraries, the programs, a pkg-config
# file and a CMake package config for applications that link zelusb.
include(CMakePackageConfigHelpers)

install(FILES include/zelusb.h include/usbport.h include/colorxform.h include/imagefx.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(TARGETS zelusb zelusb_headers EXPORT ZelusbTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS usbport colorxform imagefx
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS fwtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(prog IN ITEMS zelsim zelstatus zelprint)
  if(TARGET ${prog})
    install(TARGETS ${prog} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(EXPORT ZelusbTargets NAMESPACE Zelusb::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zelusb)
configure_package_config_file(cmake/ZelusbConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ZelusbConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zelusb)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZelusbConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ZelusbConfig.cmake ${CMAKE_BINARY_DIR}/ZelusbConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Zelusb)

configure_file(cmake/zelusb.pc.in ${CMAKE_BINARY_DIR}/zelusb.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zelusb.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
