# Run at install time: the manual page, with the paths of the prefix it is
# installed under (which `cmake --install --prefix` and cpack choose then).
set(POLYREG_MAN_MODULE ${CMAKE_INSTALL_PREFIX}/${POLYREG_MODULE_INSTALL_DIR}/polyreg-window.so)
set(POLYREG_MAN_DOCDIR ${CMAKE_INSTALL_PREFIX}/${POLYREG_DOCDIR})
# A long path may break after a slash, without a hyphen.
string(REPLACE "/" "/\\:" POLYREG_MAN_MODULE "${POLYREG_MAN_MODULE}")
string(REPLACE "/" "/\\:" POLYREG_MAN_DOCDIR "${POLYREG_MAN_DOCDIR}")
set(page $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${POLYREG_MANDIR}/man1/polyreg.1)
message(STATUS "Installing: ${page}")
configure_file(${POLYREG_SOURCE_DIR}/docs/polyreg.1.in ${page} @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${page})
