# The Debian package: cpack -G DEB in a build folder (scripts/package.sh does the whole of it)
# writes wshrink_VERSION_ARCH.deb holding everything that cmake --install installs, under /usr.
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog)
add_custom_target(wshrink_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wshrink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the wshrink developers")
set(CPACK_PACKAGE_CONTACT "wshrink developers <maintainers@wshrink.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "denoise one-dimensional signals by wavelet shrinkage")
set(CPACK_PACKAGE_DESCRIPTION "wshrink reads a text file of samples, decomposes it with a
periodic Symlet wavelet transform, thresholds its detail bands and writes the
result back. The package holds the window wshrink, the command-line tool
wshrink-cli, and the engine library with its headers, CMake package and
pkg-config file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the shared libraries the programs load (dpkg-shlibdeps, in dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is loaded by Debian's python3 of this release, with numpy.
if(TARGET wshrink_python)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= 3.11~), python3 (<< 3.12), python3-numpy")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
