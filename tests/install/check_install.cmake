# Installs the build into a fresh prefix and uses the installed program from
# another folder: a scripted session, the window module, the manual page.
# Arguments: BUILD_DIR, PREFIX, SOURCE_DIR, WINDOW (ON when the module is built),
# PYTHON (ON when the Python module is built) and PYTHON_EXECUTABLE.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()
set(program ${PREFIX}/bin/polyreg)
set(page ${PREFIX}/share/man/man1/polyreg.1)
foreach(file ${program} ${page} ${PREFIX}/lib/polyreg/polyreg-plot.so
             ${PREFIX}/share/doc/polyreg/README.md ${PREFIX}/share/doc/polyreg/LICENSE
             ${PREFIX}/share/doc/polyreg/docs/terminal-keys.md)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# Debian's copyright file and changelog are the package's only.
foreach(file copyright changelog.Debian.gz)
  if(EXISTS ${PREFIX}/share/doc/polyreg/${file})
    message(FATAL_ERROR "a plain install holds the package's ${file}")
  endif()
endforeach()

# A scripted session, run from the root folder.
set(session ${SOURCE_DIR}/tests/scripts/05_evaluate)
execute_process(COMMAND ${program} INPUT_FILE ${session}.in OUTPUT_VARIABLE transcript
                WORKING_DIRECTORY / RESULT_VARIABLE status)
file(READ ${session}.out expected)
if(NOT status EQUAL 0 OR NOT transcript STREQUAL expected)
  message(FATAL_ERROR "the installed program (status ${status}) wrote:\n${transcript}")
endif()

# The installed program finds its plot module and draws the fit of a points
# file in one command.
set(plot_dir ${PREFIX}/plot-run)
file(MAKE_DIRECTORY ${plot_dir})
file(WRITE ${plot_dir}/data.csv "1,2\n2,4\n3,7\n")
execute_process(COMMAND ${program} --points data.csv --order 1 --plot fit.pdf
                INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE problem
                WORKING_DIRECTORY ${plot_dir} RESULT_VARIABLE status)
file(READ ${plot_dir}/fit.pdf start LIMIT 8)
string(REGEX MATCH "^%PDF-" pdf "${start}")
if(NOT status EQUAL 0 OR NOT problem STREQUAL "" OR NOT pdf)
  message(FATAL_ERROR "--plot with the installed program (status ${status}): ${problem}")
endif()

# The Python package where the prefix's Debian Python finds it (a prefix
# other than /usr: lib/python3.X/dist-packages), imported from elsewhere.
if(PYTHON)
  file(GLOB package_dirs ${PREFIX}/lib/python3*/dist-packages/polyreg)
  file(GLOB compiled ${PREFIX}/lib/python3*/dist-packages/polyreg/_polyreg*.so)
  if(NOT package_dirs OR NOT compiled OR NOT EXISTS ${package_dirs}/__init__.pyi)
    message(FATAL_ERROR "the Python package is not installed: ${package_dirs} ${compiled}")
  endif()
  get_filename_component(site ${package_dirs} DIRECTORY)
  execute_process(COMMAND env PYTHONPATH=${site} ${PYTHON_EXECUTABLE} -c
                          "import polyreg; print(polyreg.fit(['1', '2', '3'], ['2', '4', '7']).coefficients)"
                  OUTPUT_VARIABLE printed ERROR_VARIABLE problem WORKING_DIRECTORY /
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT printed STREQUAL "[-0.6666666666666666, 2.5]\n")
    message(FATAL_ERROR "the installed Python package (status ${status}): ${printed}${problem}")
  endif()
endif()

# Without a display the window fails in SDL, after the module was found and
# loaded.
if(WINDOW)
  if(NOT EXISTS ${PREFIX}/lib/polyreg/polyreg-window.so)
    message(FATAL_ERROR "the window module is not installed")
  endif()
  execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11
                          ${program} --window
                  INPUT_FILE /dev/null OUTPUT_VARIABLE output ERROR_VARIABLE problem
                  WORKING_DIRECTORY / RESULT_VARIABLE status)
  string(REGEX MATCH "^polyreg: cannot open a window: " opened "${problem}")
  string(REGEX MATCH "module|SDL2 library" not_loaded "${problem}")
  if(NOT status EQUAL 1 OR NOT output STREQUAL "" OR NOT opened OR not_loaded)
    message(FATAL_ERROR "--window without a display (status ${status}): ${output}${problem}")
  endif()
endif()

# The manual page renders without a warning and names every option of --help.
execute_process(COMMAND env MANWIDTH=80 MANPAGER=cat LC_ALL=C.UTF-8 man --warnings=w -l ${page}
                OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
string(FIND "${text}" "SYNOPSIS" synopsis)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR synopsis EQUAL -1)
  message(FATAL_ERROR "man -l ${page} (status ${status}): ${warnings}\n${text}")
endif()
execute_process(COMMAND ${program} --help OUTPUT_VARIABLE help)
execute_process(COMMAND ${program} fit --help OUTPUT_VARIABLE fit_help)
string(REGEX MATCHALL "--[a-z]+(-[a-z]+)*" options "${help}${fit_help}")
file(READ ${page} source)
foreach(option IN LISTS options)
  string(REPLACE "-" "\\-" escaped "${option}")
  string(FIND "${source}" "${escaped}" documented)
  if(documented EQUAL -1)
    message(FATAL_ERROR "the manual page does not describe ${option}")
  endif()
endforeach()
# Every option of polyreg fit --help in the synopses of polyreg fit and in the
# option list of its section (the first line of an entry, after .TP).
string(REGEX MATCHALL "\\.SY \"polyreg fit\"[^\n]*\n([^.][^\n]*\n|\\.[^Y][^\n]*\n|\\.Y[^S][^\n]*\n)*"
       synopses "${source}")
string(FIND "${source}" ".SH THE FIT COMMAND" section_start)
string(SUBSTRING "${source}" ${section_start} -1 section)
string(FIND "${section}" "\n.SH " section_end)
string(SUBSTRING "${section}" 0 ${section_end} section)
string(REGEX MATCHALL "\\.TP\n[^\n]*" entries "${section}")
string(REGEX MATCHALL "--[a-z]+(-[a-z]+)*" fit_options "${fit_help}")
list(REMOVE_DUPLICATES fit_options)
foreach(option IN LISTS fit_options)
  string(REPLACE "-" "\\-" escaped "${option}")
  foreach(place IN ITEMS synopses entries)
    string(FIND "${${place}}" "${escaped}" found)
    # (the synopsis of --help is polyreg's own: polyreg -h | --help)
    if(found EQUAL -1 AND NOT (place MATCHES "^synopses$" AND option MATCHES "^--help$"))
      message(FATAL_ERROR "polyreg fit's ${place} in the manual page lack ${option}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
