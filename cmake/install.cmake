# The installed layout and the Debian package:
#   bin/polyreg                       the program
#   lib/polyreg/polyreg-window.so     the window module (loaded for --window)
#   lib/polyreg/polyreg-plot.so       the plot module (loaded for --plot)
#   share/man/man1/polyreg.1          the manual page
#   share/doc/polyreg/                README.md and docs/*.md
# `cmake --install build --prefix P` installs it; `cpack -G DEB` in the build
# folder makes polyreg_VERSION_ARCH.deb.

install(TARGETS polyreg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS polyreg_plot_module LIBRARY DESTINATION ${POLYREG_MODULE_INSTALL_DIR})
if(TARGET polyreg_window_module)
  install(TARGETS polyreg_window_module LIBRARY DESTINATION ${POLYREG_MODULE_INSTALL_DIR})
endif()
string(TIMESTAMP man_date "%Y-%m-%d" UTC)  # honours SOURCE_DATE_EPOCH
install(CODE "set(PROJECT_VERSION ${PROJECT_VERSION})
  set(POLYREG_MAN_DATE ${man_date})
  set(POLYREG_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(POLYREG_MODULE_INSTALL_DIR ${POLYREG_MODULE_INSTALL_DIR})
  set(POLYREG_PLOT_FONTS \"${POLYREG_PLOT_FONTS}\")
  set(POLYREG_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(POLYREG_MANDIR ${CMAKE_INSTALL_MANDIR})
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_man_page.cmake\")")
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB polyreg_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${polyreg_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The package. Its dependencies are those dpkg-shlibdeps finds for the
# program and the plot module (cairo), and the plots' font; the window
# module's own (SDL2) are only recommended, since the program runs without it
# (cmake/debian_dependencies.cmake).
set(CPACK_PACKAGE_NAME polyreg)
set(CPACK_PACKAGE_VENDOR "polyreg")
set(CPACK_PACKAGE_CONTACT "polyreg developers <polyreg@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "polynomial least-squares fit shown on a virtual PC colour display")
set(CPACK_PACKAGE_DESCRIPTION
    "polyreg fits a polynomial to measured points by least squares and shows the
result as a coefficient table and as a graph, in the full-screen style of a PC
colour display: in a terminal, in a desktop window, or as a plain-text
transcript with the screen as a PNG picture for batch use.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_CUSTOM_INSTALL_VARIABLES POLYREG_COMPRESS_MAN_PAGE=ON)
set(POLYREG_PACKAGE_PROGRAM $<TARGET_FILE:polyreg>)
set(POLYREG_PACKAGE_PLOT_MODULE $<TARGET_FILE:polyreg_plot_module>)
if(TARGET polyreg_window_module)
  set(POLYREG_PACKAGE_MODULE $<TARGET_FILE:polyreg_window_module>)
endif()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/CPackDependencies.cmake CONTENT
     "set(POLYREG_PACKAGE_PROGRAM \"${POLYREG_PACKAGE_PROGRAM}\")
set(POLYREG_PACKAGE_PLOT_MODULE \"${POLYREG_PACKAGE_PLOT_MODULE}\")
set(POLYREG_PACKAGE_MODULE \"${POLYREG_PACKAGE_MODULE}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/debian_dependencies.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackDependencies.cmake)
include(CPack)
