# The Python module: the package folder build/python/polyreg/ holds the
# compiled half (_polyreg, pybind11, src/python/*.cpp) and the Python files
# beside it (src/python/polyreg/), so that PYTHONPATH=build/python finds it.
# Built when pybind11 and Python's headers are found (AUTO), required (ON) or
# left out (OFF); Debian's /usr/bin/python3 is the Python it is built for.
set(POLYREG_PYTHON AUTO CACHE STRING "Build the Python module (pybind11): AUTO, ON or OFF")
set_property(CACHE POLYREG_PYTHON PROPERTY STRINGS AUTO ON OFF)
set(POLYREG_HAVE_PYTHON OFF)
if((POLYREG_SANITIZE OR POLYREG_FUZZ) AND POLYREG_PYTHON STREQUAL "AUTO")
  # A module with the sanitizers loads only into a Python that has them.
  message(STATUS "The Python module is left out of the sanitizer build")
elseif(CMAKE_CROSSCOMPILING AND POLYREG_PYTHON STREQUAL "AUTO")
  # The build machine's Python headers are not the target's.
  message(STATUS "The Python module is left out of the cross build")
elseif(NOT POLYREG_PYTHON STREQUAL "OFF")
  if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3)
  endif()
  set(required)
  if(POLYREG_PYTHON STREQUAL "ON")
    set(required REQUIRED)
  endif()
  find_package(Python3 COMPONENTS Interpreter Development.Module ${required})
  if(Python3_FOUND)
    set(PYBIND11_FINDPYTHON ON)
    find_package(pybind11 CONFIG ${required})
  endif()
  if(TARGET pybind11::module)
    set(POLYREG_HAVE_PYTHON ON)
  else()
    message(STATUS "The Python module is left out: it needs pybind11-dev and python3-dev "
                   "(tools/install-deps.sh)")
  endif()
endif()
add_feature_info(Python POLYREG_HAVE_PYTHON "the Python module, import polyreg (pybind11)")

if(POLYREG_HAVE_PYTHON)
  set(python_package ${PROJECT_BINARY_DIR}/python/polyreg)
  polyreg_library(polyreg_python FOLDER python EXCLUDE src/python/python_module.cpp)
  target_link_libraries(polyreg_python PUBLIC polyreg_fit pybind11::headers Python3::Module)
  set_target_properties(polyreg_python PROPERTIES POSITION_INDEPENDENT_CODE ON
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  pybind11_add_module(polyreg_python_module MODULE src/python/python_module.cpp)
  target_link_libraries(polyreg_python_module PRIVATE polyreg_python)
  target_compile_definitions(polyreg_python_module PRIVATE POLYREG_VERSION="${PROJECT_VERSION}")
  target_link_options(polyreg_python_module PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(polyreg_python_module PROPERTIES OUTPUT_NAME _polyreg
                        LIBRARY_OUTPUT_DIRECTORY ${python_package})
  file(GLOB python_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/python/polyreg/*)
  foreach(file IN LISTS python_files)
    get_filename_component(file_name ${file} NAME)
    configure_file(${file} ${python_package}/${file_name} COPYONLY)
  endforeach()
  # Where the prefix's Debian Python finds it: /usr/lib/python3/dist-packages
  # (the package's), else lib/python3.X/dist-packages of the prefix
  # (/usr/local's is on Debian's path).
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(python_dir lib/python3/dist-packages)
    else()
      set(python_dir lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/dist-packages)
    endif()
    file(INSTALL \"${python_package}/\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${python_dir}/polyreg\"
         FILES_MATCHING PATTERN \"*.py\" PATTERN \"*.pyi\" PATTERN \"py.typed\" PATTERN \"*.so\"
         PATTERN \"__pycache__\" EXCLUDE)
    # Stripped as install(TARGETS) strips: with --strip, and in the package.
    if(CMAKE_INSTALL_DO_STRIP OR POLYREG_DEBIAN_FILES)
      file(GLOB compiled \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${python_dir}/polyreg/*.so\")
      foreach(file IN LISTS compiled)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${file}\")
      endforeach()
    endif()")
endif()
