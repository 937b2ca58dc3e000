# Run at install time: the manual page, with the paths of the prefix it is
# installed under (which `cmake --install --prefix` and cpack choose then).
set(POLYREG_MAN_MODULE ${CMAKE_INSTALL_PREFIX}/${POLYREG_MODULE_INSTALL_DIR}/polyreg-window.so)
set(POLYREG_MAN_PLOT_MODULE ${CMAKE_INSTALL_PREFIX}/${POLYREG_MODULE_INSTALL_DIR}/polyreg-plot.so)
set(POLYREG_MAN_FIT_MODULE ${CMAKE_INSTALL_PREFIX}/${POLYREG_MODULE_INSTALL_DIR}/polyreg-fit.so)
set(POLYREG_MAN_DOCDIR ${CMAKE_INSTALL_PREFIX}/${POLYREG_DOCDIR})
set(POLYREG_MAN_FONTS ${POLYREG_PLOT_FONTS}/)
# A long path may break after a slash, without a hyphen.
foreach(path POLYREG_MAN_MODULE POLYREG_MAN_PLOT_MODULE POLYREG_MAN_FIT_MODULE POLYREG_MAN_DOCDIR POLYREG_MAN_FONTS)
  string(REPLACE "/" "/\\:" ${path} "${${path}}")
endforeach()
set(page $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${POLYREG_MANDIR}/man1/polyreg.1)
message(STATUS "Installing: ${page}")
configure_file(${POLYREG_SOURCE_DIR}/docs/polyreg.1.in ${page} @ONLY)
# The Debian package holds it compressed, as Debian's manual pages are
# (gzip -9n: no name or time stamp in the file, so that packages are
# reproducible); cpack sets POLYREG_COMPRESS_MAN_PAGE.
if(POLYREG_COMPRESS_MAN_PAGE)
  file(REMOVE ${page}.gz)
  execute_process(COMMAND gzip -9n ${page} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${page} failed")
  endif()
  set(page ${page}.gz)
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${page})
