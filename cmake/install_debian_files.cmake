# Run at install time. The Debian package (cpack sets POLYREG_DEBIAN_FILES)
# gets Debian's copyright file and changelog.Debian.gz in its doc folder, and
# the explanations of what lintian says of it (cmake/debian/lintian-overrides);
# a plain install gets the project's LICENSE in the doc folder instead, which
# the copyright file holds for the package.
set(doc $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${POLYREG_DOCDIR})

function(polyreg_install_copy source destination)
  message(STATUS "Installing: ${destination}")
  configure_file(${source} ${destination} COPYONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${destination})
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()

if(NOT POLYREG_DEBIAN_FILES)
  polyreg_install_copy(${POLYREG_SOURCE_DIR}/LICENSE ${doc}/LICENSE)
  return()
endif()
polyreg_install_copy(${POLYREG_SOURCE_DIR}/cmake/debian/copyright ${doc}/copyright)
polyreg_install_copy(${POLYREG_SOURCE_DIR}/cmake/debian/lintian-overrides
                     $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/lintian/overrides/polyreg)
set(changelog ${doc}/changelog.Debian)
message(STATUS "Installing: ${changelog}.gz")
configure_file(${POLYREG_SOURCE_DIR}/cmake/debian/changelog.in ${changelog} @ONLY)
# gzip -9n, as Debian compresses it: no name or time stamp, so that packages
# are reproducible.
file(REMOVE ${changelog}.gz)
execute_process(COMMAND gzip -9n ${changelog} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip -9n ${changelog} failed")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${changelog}.gz)
