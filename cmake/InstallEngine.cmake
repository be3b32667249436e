# Installs the engine for other programs: the library, its headers under include/wshrink/, a CMake
# package (find_package(wshrink CONFIG) gives wshrink::core) and the pkg-config file wshrink.pc.
include(CMakePackageConfigHelpers)

install(TARGETS wshrink_core EXPORT wshrinkTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(dir IN LISTS WSHRINK_ENGINE_DIRS)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wshrink
    FILES_MATCHING PATTERN "*.h")
endforeach()

set(WSHRINK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/wshrink)
install(EXPORT wshrinkTargets NAMESPACE wshrink:: DESTINATION ${WSHRINK_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/wshrinkConfig.cmake.in
  ${PROJECT_BINARY_DIR}/wshrinkConfig.cmake INSTALL_DESTINATION ${WSHRINK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/wshrinkConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/wshrinkConfig.cmake ${PROJECT_BINARY_DIR}/wshrinkConfigVersion.cmake
  DESTINATION ${WSHRINK_CMAKE_DIR})

# The .pc file finds its prefix from its own place, so that a staged or packaged copy works.
file(RELATIVE_PATH WSHRINK_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wshrink.pc.in ${PROJECT_BINARY_DIR}/wshrink.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/wshrink.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
