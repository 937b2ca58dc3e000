# Makes the Debian package with cpack and reads its control fields back: the
# program's and the plot module's libraries and the plots' font are
# dependencies, SDL2 (the window module's) only recommended; the maintainer,
# the copyright file and the changelog are Debian's, and lintian finds no
# error or warning that the package does not explain. Arguments: BUILD_DIR,
# OUTPUT_DIR, VERSION, REVISION, MAINTAINER, WINDOW, PYTHON.
file(REMOVE_RECURSE ${OUTPUT_DIR})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUTPUT_DIR}
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(package ${OUTPUT_DIR}/polyreg_${VERSION}-${REVISION}_${architecture}.deb)
if(NOT EXISTS ${package})
  file(GLOB made ${OUTPUT_DIR}/*.deb)
  message(FATAL_ERROR "no ${package}; cpack made: ${made}")
endif()

execute_process(COMMAND dpkg-deb -f ${package} Depends OUTPUT_VARIABLE depends)
execute_process(COMMAND dpkg-deb -f ${package} Recommends OUTPUT_VARIABLE recommends)
execute_process(COMMAND dpkg-deb -c ${package} OUTPUT_VARIABLE contents)
foreach(expected "libc6 (>=" "libstdc++6 (>=" "zlib1g (>=" "libcairo2 (>=" "fonts-dejavu-core")
  string(FIND "${depends}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Depends lacks ${expected}: ${depends}")
  endif()
endforeach()
string(FIND "${depends}" "libsdl2" sdl_depends)
if(NOT sdl_depends EQUAL -1)
  message(FATAL_ERROR "SDL2 is a dependency: ${depends}")
endif()
foreach(file ./usr/bin/polyreg ./usr/lib/polyreg/polyreg-plot.so ./usr/share/man/man1/polyreg.1.gz
             ./usr/share/doc/polyreg/README.md ./usr/share/doc/polyreg/copyright
             ./usr/share/doc/polyreg/changelog.Debian.gz ./usr/share/lintian/overrides/polyreg)
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} is not in the package:\n${contents}")
  endif()
endforeach()
# The Python package for Debian's python3, which it recommends.
if(PYTHON)
  foreach(file ./usr/lib/python3/dist-packages/polyreg/__init__.py
               ./usr/lib/python3/dist-packages/polyreg/__init__.pyi
               ./usr/lib/python3/dist-packages/polyreg/dask.py)
    string(FIND "${contents}" " ${file}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${file} is not in the package:\n${contents}")
    endif()
  endforeach()
  string(REGEX MATCH " ./usr/lib/python3/dist-packages/polyreg/_polyreg[.a-z0-9_-]*[.]so\n"
         compiled "${contents}")
  string(FIND "${recommends}" "python3-numpy" numpy)
  if(NOT compiled OR numpy EQUAL -1)
    message(FATAL_ERROR "Recommends: ${recommends}; the compiled module in:\n${contents}")
  endif()
endif()
if(WINDOW)
  string(REGEX MATCH "(^|, )libsdl2-2\\.0-0 \\(>= [0-9.]+\\)(, |\n$)" sdl_recommended
         "${recommends}")
  string(FIND "${contents}" " ./usr/lib/polyreg/polyreg-window.so\n" module_at)
  if(NOT sdl_recommended OR module_at EQUAL -1)
    message(FATAL_ERROR "Recommends: ${recommends}; the module in:\n${contents}")
  endif()
endif()

# Debian's files: the maintainer of the build's setting, the copyright file in
# the machine-readable format, a changelog whose entry is this version,
# signed by the maintainer.
execute_process(COMMAND dpkg-deb -f ${package} Maintainer Version OUTPUT_VARIABLE fields)
if(NOT fields STREQUAL "Maintainer: ${MAINTAINER}\nVersion: ${VERSION}-${REVISION}\n")
  message(FATAL_ERROR "the control fields are:\n${fields}")
endif()
set(unpacked ${OUTPUT_DIR}/unpacked)
execute_process(COMMAND dpkg-deb -x ${package} ${unpacked} RESULT_VARIABLE status)
file(READ ${unpacked}/usr/share/doc/polyreg/copyright copyright)
string(REGEX MATCH
       "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n.*\nFiles: \\*\n"
       format "${copyright}")
execute_process(COMMAND gzip -dc ${unpacked}/usr/share/doc/polyreg/changelog.Debian.gz
                OUTPUT_VARIABLE changelog RESULT_VARIABLE gzip_status)
string(REGEX MATCH "^polyreg \\(${VERSION}-${REVISION}\\) [a-z]+; urgency=[a-z]+\n"
       entry "${changelog}")
string(FIND "${changelog}" "\n -- ${MAINTAINER}  " signed)
if(NOT status EQUAL 0 OR NOT format OR NOT gzip_status EQUAL 0 OR NOT entry OR signed EQUAL -1)
  message(FATAL_ERROR "copyright:\n${copyright}\nchangelog.Debian.gz:\n${changelog}")
endif()
string(FIND "${contents}" "/LICENSE\n" license)
if(NOT license EQUAL -1)
  message(FATAL_ERROR "the copyright file holds the licence; LICENSE is in the package too")
endif()

# lintian: no error and no warning (what is not mended is explained in
# cmake/debian/lintian-overrides).
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is missing: tools/install-deps.sh --tests")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${package}
                OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian ${package} (status ${status}):\n${said}")
endif()
file(REMOVE_RECURSE ${OUTPUT_DIR})
