# Run by cpack: the package's Depends are what dpkg-shlibdeps finds for the
# program and the plot module (cairo), with the plots' font (the files the
# module reads; it falls back on another font without them), and its
# Recommends what it finds for the window module beyond those (SDL2), since
# the program runs without the module.
cmake_policy(VERSION 3.25)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# The "shlibs:Depends" of one binary, as a list of "package (>= version)".
function(polyreg_shared_library_packages binary result)
  # A folder of its own: cpack sets no binary folder here, and packages may be
  # made side by side.
  execute_process(COMMAND mktemp -d -t polyreg-shlibdeps.XXXXXX
                  OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot make a temporary folder for dpkg-shlibdeps")
  endif()
  file(MAKE_DIRECTORY ${work}/debian)
  file(WRITE ${work}/debian/control "")
  execute_process(COMMAND dpkg-shlibdeps -O -e${binary}
                  WORKING_DIRECTORY ${work}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  file(REMOVE_RECURSE ${work})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${binary}: ${errors}")
  endif()
  string(REGEX MATCH "shlibs:Depends=([^\n]*)" line "${output}")
  string(REPLACE ", " ";" packages "${CMAKE_MATCH_1}")
  set(${result} ${packages} PARENT_SCOPE)
endfunction()

function(polyreg_package_name entry result)
  string(REGEX MATCH "^[^ ]+" name "${entry}")
  set(${result} ${name} PARENT_SCOPE)
endfunction()

polyreg_shared_library_packages(${POLYREG_PACKAGE_PROGRAM} depends)
set(needed_names)
foreach(entry IN LISTS depends)
  polyreg_package_name("${entry}" name)
  list(APPEND needed_names ${name})
endforeach()
polyreg_shared_library_packages(${POLYREG_PACKAGE_PLOT_MODULE} plot_depends)
foreach(entry IN LISTS plot_depends)
  polyreg_package_name("${entry}" name)
  if(NOT name IN_LIST needed_names)
    list(APPEND depends "${entry}")
    list(APPEND needed_names ${name})
  endif()
endforeach()
list(APPEND depends fonts-dejavu-core)
list(APPEND needed_names fonts-dejavu-core)
set(recommends)
if(POLYREG_PACKAGE_MODULE)
  polyreg_shared_library_packages(${POLYREG_PACKAGE_MODULE} module_depends)
  foreach(entry IN LISTS module_depends)
    polyreg_package_name("${entry}" name)
    if(NOT name IN_LIST needed_names)
      list(APPEND recommends "${entry}")
    endif()
  endforeach()
endif()
if(POLYREG_PACKAGE_PYTHON_RECOMMENDS)
  string(REPLACE ", " ";" python_recommends "${POLYREG_PACKAGE_PYTHON_RECOMMENDS}")
  list(APPEND recommends ${python_recommends})
endif()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
