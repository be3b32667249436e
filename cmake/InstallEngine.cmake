# Installs the engine for other programs: the library, its public headers (cmake/PublicHeaders.cmake)
# as include/wshrink/..., a CMake package (find_package(wshrink CONFIG) gives wshrink::core, which
# carries C++20) and the pkg-config file wshrink.pc. Components: runtime (the shared library) and
# development (everything else), which the Debian packages split.
include(CMakePackageConfigHelpers)

install(TARGETS wshrink_core EXPORT wshrinkTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
    NAMELINK_COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY ${WSHRINK_PUBLIC_INCLUDE_DIR}/wshrink DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development)

set(WSHRINK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/wshrink)
install(EXPORT wshrinkTargets NAMESPACE wshrink:: DESTINATION ${WSHRINK_CMAKE_DIR}
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/wshrinkConfig.cmake.in
  ${PROJECT_BINARY_DIR}/wshrinkConfig.cmake INSTALL_DESTINATION ${WSHRINK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/wshrinkConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/wshrinkConfig.cmake ${PROJECT_BINARY_DIR}/wshrinkConfigVersion.cmake
  DESTINATION ${WSHRINK_CMAKE_DIR} COMPONENT development)

# The .pc file finds its prefix from its own place, so that a staged or packaged copy works.
file(RELATIVE_PATH WSHRINK_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wshrink.pc.in ${PROJECT_BINARY_DIR}/wshrink.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/wshrink.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)
