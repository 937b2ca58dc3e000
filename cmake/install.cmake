# The installed layout and the Debian package:
#   bin/polyreg                       the program
#   lib/polyreg/polyreg-window.so     the window module (loaded for --window)
#   lib/polyreg/polyreg-plot.so       the plot module (loaded for --plot)
#   lib/polyreg/polyreg-fit.so        the fit command (loaded for polyreg fit)
#   share/man/man1/polyreg.1          the manual page
#   share/doc/polyreg/                README.md, docs/*.md and LICENSE (in the
#                                     Debian package: copyright and
#                                     changelog.Debian.gz instead of LICENSE)
# `cmake --install build --prefix P` installs it; `cpack -G DEB` in the build
# folder makes polyreg_VERSION-REVISION_ARCH.deb.

# Who makes the package: its Maintainer and the signature of its changelog
# entry. By Debian's convention DEBFULLNAME and DEBEMAIL give the default where
# they are set; otherwise a placeholder of the reserved domain example.org,
# to be set for a package that is handed on.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(default_maintainer "polyreg developers <polyreg@example.org>")
endif()
set(POLYREG_PACKAGE_MAINTAINER "${default_maintainer}" CACHE STRING
    "The Debian package's maintainer, \"Name <address>\"")
# The package's own revision of the upstream version: the package is
# polyreg_VERSION-REVISION, a Debian package of the version (not a native one).
set(POLYREG_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the package")
# The changelog entry's date, in the form Debian's changelog takes (honours
# SOURCE_DATE_EPOCH, so that packages are reproducible).
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)

install(TARGETS polyreg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS polyreg_plot_module polyreg_fit_module
        LIBRARY DESTINATION ${POLYREG_MODULE_INSTALL_DIR})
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
install(CODE "set(POLYREG_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(POLYREG_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(POLYREG_DEBIAN_VERSION ${PROJECT_VERSION}-${POLYREG_DEBIAN_REVISION})
  set(POLYREG_PACKAGE_MAINTAINER \"${POLYREG_PACKAGE_MAINTAINER}\")
  set(POLYREG_CHANGELOG_DATE \"${changelog_date}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_debian_files.cmake\")")
file(GLOB polyreg_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${polyreg_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The package. Its dependencies are those dpkg-shlibdeps finds for the
# program and the plot module (cairo), and the plots' font; the window
# module's own (SDL2) are only recommended, since the program runs without it
# (cmake/debian_dependencies.cmake).
set(CPACK_PACKAGE_NAME polyreg)
set(CPACK_PACKAGE_VENDOR "polyreg")
set(CPACK_PACKAGE_CONTACT "${POLYREG_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${POLYREG_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${POLYREG_DEBIAN_REVISION})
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
set(CPACK_CUSTOM_INSTALL_VARIABLES POLYREG_COMPRESS_MAN_PAGE=ON POLYREG_DEBIAN_FILES=ON)
set(POLYREG_PACKAGE_PROGRAM $<TARGET_FILE:polyreg>)
set(POLYREG_PACKAGE_PLOT_MODULE $<TARGET_FILE:polyreg_plot_module>)
if(TARGET polyreg_window_module)
  set(POLYREG_PACKAGE_MODULE $<TARGET_FILE:polyreg_window_module>)
endif()
# The Python package recommends Debian's python3 of the version it is built
# for, and numpy.
if(TARGET polyreg_python_module)
  math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
  set(POLYREG_PACKAGE_PYTHON_RECOMMENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${next_minor}), python3-numpy")
endif()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/CPackDependencies.cmake CONTENT
     "set(POLYREG_PACKAGE_PROGRAM \"${POLYREG_PACKAGE_PROGRAM}\")
set(POLYREG_PACKAGE_PLOT_MODULE \"${POLYREG_PACKAGE_PLOT_MODULE}\")
set(POLYREG_PACKAGE_MODULE \"${POLYREG_PACKAGE_MODULE}\")
set(POLYREG_PACKAGE_PYTHON_RECOMMENDS \"${POLYREG_PACKAGE_PYTHON_RECOMMENDS}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/debian_dependencies.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackDependencies.cmake)
include(CPack)
