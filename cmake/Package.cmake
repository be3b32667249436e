# The Debian packages: cpack -G DEB in a build folder writes one package per install component
# (scripts/package.sh makes them from a build of the shared engine with Debian's hardening flags):
#   libwshrink0      runtime      the shared engine library
#   libwshrink-dev   development  headers, CMake package, pkg-config file, an example consumer
#   python3-wshrink  python       the Python package
#   wshrink-cli      cli          the command-line tool, its manual page, README and examples
#   wshrink          window       the windows, desktop entries, icons, AppStream metadata, and the
#                                 plot module of wshrink-cli --plot (Qt 6, which the tool alone
#                                 does not pull in)
# Each package has its own /usr/share/doc/PACKAGE with the copyright and the changelog.
set(WSHRINK_PACKAGES runtime libwshrink0 development libwshrink-dev python python3-wshrink
    cli wshrink-cli window wshrink)

add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog)
add_custom_target(wshrink_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)

set(CPACK_COMPONENTS_ALL "")
set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc)
while(WSHRINK_PACKAGES)
  list(POP_FRONT WSHRINK_PACKAGES component package)
  # The runtime package needs a shared engine; the others the part that they hold.
  if((component STREQUAL "runtime" AND NOT BUILD_SHARED_LIBS)
     OR (component STREQUAL "python" AND NOT TARGET wshrink_python)
     OR (component STREQUAL "cli" AND NOT TARGET wshrink-cli)
     OR (component STREQUAL "window" AND NOT TARGET wshrink))
    continue()
  endif()
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
  install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${doc}/${package} COMPONENT ${component})
endwhile()

# What a user reads first, beside the tool and the module.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${doc}/wshrink-cli COMPONENT cli)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${doc}/wshrink-cli/examples
  COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/python/examples/dask_denoise.py
  DESTINATION ${doc}/python3-wshrink/examples COMPONENT python)
install(FILES ${PROJECT_SOURCE_DIR}/tests/install/consumer/consumer.cpp
              ${PROJECT_SOURCE_DIR}/tests/install/consumer/CMakeLists.txt
  DESTINATION ${doc}/libwshrink-dev/examples COMPONENT development)
# The desktop's metadata and the scalable icon beside the window's own 32 px one.
if(TARGET wshrink)
  install(FILES ${PROJECT_SOURCE_DIR}/data/org.example.wshrink.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT window)
  install(FILES ${PROJECT_SOURCE_DIR}/data/wshrink.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT window)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME wshrink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the wshrink developers")
set(CPACK_PACKAGE_CONTACT "wshrink developers <maintainers@wshrink.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://wshrink.example.org/")
# Depends from the shared libraries each package's programs load (dpkg-shlibdeps, in dpkg-dev);
# the engine's own library is found in the package being built.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

set(same "(= ${PROJECT_VERSION})")
set(engine "")
if(BUILD_SHARED_LIBS)
  set(engine "libwshrink0 ${same}")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  # The shlibs file for packages that link the library; ldconfig runs from dpkg's trigger (the
  # maintainer scripts that CPack writes to call it are taken out by scripts/package.sh).
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  file(WRITE ${PROJECT_BINARY_DIR}/libwshrink0/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/libwshrink0/triggers)
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "wavelet shrinkage of one-dimensional signals - library
The wshrink engine: the layer-wise Symlet shrinkage of the wshrink window,
the blind wavelet denoiser of wshrink-cli --denoise (noise level and
thresholds from the data: universal, SURE, Bayes, minimax, NeighBlock and
empirical Bayes rules over decimated or translation-invariant transforms),
and the sample text format. It uses the C++ standard library only.
.
This package holds the shared library.")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${engine}")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "wavelet shrinkage of one-dimensional signals - development files
The wshrink engine's public headers, included as <wshrink/...>, its CMake
package (find_package(wshrink) gives wshrink::core, which brings C++20), its
pkg-config file wshrink.pc and an example program that uses them.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "wavelet shrinkage of one-dimensional signals - Python 3 module
The Python module wshrink brings the wshrink engine to numpy arrays: the
window's shrinkage bit for bit (shrink_layers), the blind denoiser of
wshrink-cli --denoise (denoise), PyWavelets' periodic wavedec/waverec and
stationary swt/iswt, thresholding and noise estimates under PyWavelets' and
scikit-image's names, float32 kept, and wshrink.dask for many signals on a
Dask cluster. Typed (py.typed and a stub).")
set(CPACK_COMPONENT_CLI_DESCRIPTION "wavelet shrinkage of one-dimensional signals - command-line tool
wshrink-cli reads a text file of samples (or tables and sound files),
denoises it by the layer-wise Symlet shrinkage of the wshrink window, byte
for byte, or blindly with --denoise, which takes the noise level and the
thresholds from the data, and writes the result; it compares with a clean
signal, works through batches, and draws plots with --plot when the package
wshrink is installed. Manual page, README and example signals included.")
set(CPACK_DEBIAN_CLI_PACKAGE_SUGGESTS "wshrink ${same}")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "wavelet shrinkage of one-dimensional signals - desktop windows
The Qt 6 window wshrink opens a text file of samples, draws it, decomposes it
with a periodic Symlet wavelet transform, thresholds its detail layers and
saves the result; its denoiser window (wshrink --denoiser) runs the blind
denoiser of wshrink-cli --denoise on signals, tables and sound files with a
live preview. Also holds the plot module of wshrink-cli --plot.")
if(TARGET wshrink_python)
  # The module loads only into the python3 it was built for, and needs numpy.
  math(EXPR next_minor "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${next_minor}), python3-numpy")
  if(engine)
    string(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS ", ${engine}")
  endif()
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed, python3-zarr, python3-h5py")
endif()
foreach(COMPONENT CLI WINDOW)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_DEPENDS "${engine}")
endforeach()
include(CPack)
