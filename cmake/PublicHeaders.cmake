# The headers that other programs compile against, as <wshrink/DIR/NAME.h>: the entry points
# below and every header of this project that they include, and nothing else (the transform's
# kernels and the denoiser's parts stay inside the library). Each is copied into
# <build>/include/wshrink/ with its own includes of this project rewritten to <wshrink/...>, so
# that an installed header never finds a consumer's "platform/..." or "series/..." by accident.
# Sets WSHRINK_PUBLIC_INCLUDE_DIR (the folder that holds wshrink/).
set(WSHRINK_PUBLIC_ENTRY_HEADERS
  series/WSeries.h
  shrinkage/shrinkLayers.h
  denoise/Denoise.h
  platform/DiagnosticStream.h
)
set(WSHRINK_PUBLIC_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
list(JOIN WSHRINK_ENGINE_DIRS "|" engineDirs)
set(projectInclude "#include \"((${engineDirs})/[A-Za-z0-9_]+\\.h)\"")

set(pending ${WSHRINK_PUBLIC_ENTRY_HEADERS})
set(WSHRINK_PUBLIC_HEADERS "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST WSHRINK_PUBLIC_HEADERS)
    continue()
  endif()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
    message(FATAL_ERROR "wshrink: the public header ${header} is not there (cmake/PublicHeaders.cmake)")
  endif()
  list(APPEND WSHRINK_PUBLIC_HEADERS ${header})
  # A change of a header's includes changes the set: cmake runs again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${header})
  file(READ ${PROJECT_SOURCE_DIR}/${header} text)
  string(REGEX MATCHALL "${projectInclude}" includes "${text}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "${projectInclude}" "\\1" included "${line}")
    list(APPEND pending ${included})
  endforeach()
  string(REGEX REPLACE "${projectInclude}" "#include <wshrink/\\1>" text "${text}")
  # Written only when it changed, so that consumers of the build tree do not rebuild.
  set(copy ${WSHRINK_PUBLIC_INCLUDE_DIR}/wshrink/${header})
  set(old "")
  if(EXISTS ${copy})
    file(READ ${copy} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${copy} "${text}")
  endif()
endwhile()

# A header that left the set leaves the folder, so that it is not installed.
file(GLOB_RECURSE copies RELATIVE ${WSHRINK_PUBLIC_INCLUDE_DIR}/wshrink
  ${WSHRINK_PUBLIC_INCLUDE_DIR}/wshrink/*/*.h)
foreach(copy IN LISTS copies)
  if(NOT copy IN_LIST WSHRINK_PUBLIC_HEADERS)
    file(REMOVE ${WSHRINK_PUBLIC_INCLUDE_DIR}/wshrink/${copy})
  endif()
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in
  ${WSHRINK_PUBLIC_INCLUDE_DIR}/wshrink/version.h @ONLY)

target_include_directories(wshrink_core PUBLIC
  $<BUILD_INTERFACE:${WSHRINK_PUBLIC_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
