# The browser build (emscripten; tools/build-web.sh configures it): the
# session and `polyreg fit` as WebAssembly, in static pages and a node
# program, from the same libraries as the native build. Left out: what needs
# a library that has no WebAssembly build here (the PNG encoder, cairo, SDL2)
# and what needs a terminal or loads modules.
#
# POLYREG_WEB_DEPS is the prefix of GMP, MPFR and zlib built for WebAssembly
# (include/, lib/); Boost.Math and nlohmann-json are headers, taken from the
# host's /usr/include through links to those folders alone.

set(POLYREG_WEB_DEPS "" CACHE PATH "Prefix of GMP, MPFR and zlib built for WebAssembly")
set(POLYREG_HOST_INCLUDE /usr/include CACHE PATH "Where the host's Boost and nlohmann headers are")
if(NOT EXISTS ${POLYREG_WEB_DEPS}/lib/libgmp.a OR NOT EXISTS ${POLYREG_WEB_DEPS}/lib/libmpfr.a
   OR NOT EXISTS ${POLYREG_WEB_DEPS}/lib/libz.a)
  message(FATAL_ERROR "no GMP, MPFR and zlib for WebAssembly in POLYREG_WEB_DEPS (${POLYREG_WEB_DEPS}): "
                      "build with tools/build-web.sh")
endif()

# Exceptions: the program ends by one (ProgramEnded), and GMP's C++ layer
# reports with them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The display's glyphs, converted from the console fonts by the font tool,
# built for the host.
set(POLYREG_CONSOLE_FONTS /usr/share/consolefonts CACHE PATH "Where the console fonts are")
find_program(POLYREG_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(host_make_font ${PROJECT_BINARY_DIR}/host/polyreg_make_font)
add_custom_command(
  OUTPUT ${host_make_font}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
  COMMAND ${POLYREG_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR}/src
          ${PROJECT_SOURCE_DIR}/tools/make_font.cpp ${PROJECT_SOURCE_DIR}/src/platform/glyphs.cpp
          -lz -o ${host_make_font}
  DEPENDS tools/make_font.cpp src/platform/glyphs.cpp src/platform/glyphs.h
  COMMENT "Building the font tool for the host")
set(font_glyphs ${PROJECT_BINARY_DIR}/generated/font_glyphs.cpp)
add_custom_command(
  OUTPUT ${font_glyphs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND ${host_make_font} ${POLYREG_CONSOLE_FONTS} ${font_glyphs}
  DEPENDS ${host_make_font} ${POLYREG_CONSOLE_FONTS}/cp865-8x8.psf.gz
          ${POLYREG_CONSOLE_FONTS}/Uni2-VGA8.psf.gz ${POLYREG_CONSOLE_FONTS}/default8x16.psf.gz
  COMMENT "Converting the console fonts")

set(host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(folder boost nlohmann)
  if(NOT EXISTS ${POLYREG_HOST_INCLUDE}/${folder})
    message(FATAL_ERROR "no ${POLYREG_HOST_INCLUDE}/${folder}: tools/install-deps.sh")
  endif()
  file(CREATE_LINK ${POLYREG_HOST_INCLUDE}/${folder} ${host_headers}/${folder} SYMBOLIC)
endforeach()
add_library(polyreg_web_headers INTERFACE)
target_include_directories(polyreg_web_headers SYSTEM INTERFACE ${host_headers})

add_library(polyreg_web_gmp INTERFACE)
target_include_directories(polyreg_web_gmp SYSTEM INTERFACE ${POLYREG_WEB_DEPS}/include)
target_link_libraries(polyreg_web_gmp INTERFACE ${POLYREG_WEB_DEPS}/lib/libgmpxx.a
                                                ${POLYREG_WEB_DEPS}/lib/libgmp.a)
add_library(polyreg_web_zlib INTERFACE)
target_include_directories(polyreg_web_zlib SYSTEM INTERFACE ${POLYREG_WEB_DEPS}/include)
target_link_libraries(polyreg_web_zlib INTERFACE ${POLYREG_WEB_DEPS}/lib/libz.a)
add_library(polyreg_web_mpfr INTERFACE)
target_link_libraries(polyreg_web_mpfr INTERFACE ${POLYREG_WEB_DEPS}/lib/libmpfr.a polyreg_web_gmp)

# The libraries, as the native build makes them (CMakeLists.txt).
polyreg_library(polyreg_portable FOLDER portable)
polyreg_library(polyreg_platform FOLDER platform EXCLUDE src/platform/png_file.cpp
                EXCLUDE_HEADERS png_file.h)
target_sources(polyreg_platform PRIVATE ${font_glyphs})
polyreg_library(polyreg_extended FOLDER extended)
target_link_libraries(polyreg_extended PUBLIC polyreg_portable)
polyreg_library(polyreg_console FOLDER console)
target_link_libraries(polyreg_console PUBLIC polyreg_platform polyreg_portable polyreg_extended)
target_compile_definitions(polyreg_console PUBLIC POLYREG_SOFT_EXTENDED=1)
polyreg_library(polyreg_keyboard FOLDER keyboard)
target_link_libraries(polyreg_keyboard PUBLIC polyreg_console)
polyreg_library(polyreg_graphics FOLDER graphics)
target_link_libraries(polyreg_graphics PUBLIC polyreg_console)
polyreg_library(polyreg_services FOLDER services)
target_link_libraries(polyreg_services PUBLIC polyreg_keyboard polyreg_graphics)
polyreg_library(polyreg_workflow FOLDER workflow)
target_link_libraries(polyreg_workflow PUBLIC polyreg_services)
polyreg_library(polyreg_import FOLDER import)
target_link_libraries(polyreg_import PUBLIC polyreg_workflow)
polyreg_library(polyreg_exact FOLDER exact)
target_link_libraries(polyreg_exact PUBLIC polyreg_web_gmp PRIVATE polyreg_web_mpfr
                                                                  polyreg_web_headers)
polyreg_library(polyreg_report FOLDER report)
target_link_libraries(polyreg_report PUBLIC polyreg_exact polyreg_workflow polyreg_web_headers)
target_compile_definitions(polyreg_report PRIVATE POLYREG_VERSION="${PROJECT_VERSION}")
polyreg_library(polyreg_redirected FOLDER frontends/redirected)
target_link_libraries(polyreg_redirected PUBLIC polyreg_platform)
polyreg_library(polyreg_web_frontend FOLDER frontends/web)
target_link_libraries(polyreg_web_frontend PUBLIC polyreg_platform)
# The session, as the program composes it, without the command line, the
# terminal and the modules.
polyreg_library(polyreg_session FOLDER program
                SOURCES src/program/session.cpp src/program/messages.cpp
                HEADERS session.h messages.h key_wait_watch.h)
target_link_libraries(polyreg_session PUBLIC polyreg_import polyreg_report)

# `polyreg fit`: the command's own libraries, and of the plot its input and
# its scene (ranges, curves, ticks, the caption's texts) without cairo.
polyreg_library(polyreg_plot_interface FOLDER plot INTERFACE
                HEADERS plot_input.h plot_format.h plot_module.h)
polyreg_library(polyreg_plot_writer FOLDER plot
                SOURCES src/plot/plot_writer.cpp src/plot/plot_format.cpp HEADERS plot_writer.h)
target_link_libraries(polyreg_plot_writer PUBLIC polyreg_plot_interface polyreg_report
                                                 polyreg_platform)
polyreg_library(polyreg_plot_scene FOLDER plot
                SOURCES src/plot/plot_scene.cpp src/plot/nice_ticks.cpp src/plot/caption_text.cpp
                HEADERS plot_scene.h nice_ticks.h caption_text.h)
target_link_libraries(polyreg_plot_scene PUBLIC polyreg_plot_interface PRIVATE polyreg_portable)
polyreg_library(polyreg_fit_interface FOLDER fit INTERFACE HEADERS fit_module.h)
target_link_libraries(polyreg_fit_interface INTERFACE polyreg_plot_writer)
polyreg_library(polyreg_fit FOLDER fit EXCLUDE src/fit/fit_module.cpp
                EXCLUDE_HEADERS fit_module.h)
target_link_libraries(polyreg_fit PUBLIC polyreg_report polyreg_plot_writer polyreg_fit_interface
                      PRIVATE polyreg_web_mpfr polyreg_web_headers polyreg_web_zlib)
target_compile_definitions(polyreg_fit PRIVATE POLYREG_VERSION="${PROJECT_VERSION}")

# The faces (src/web/): the session's page, polyreg.html, drawn on a canvas;
# the session's redirected face for node, polyreg-cli.js. A page's module
# (NAME.wasm) is compiled as it arrives from a server; opened from a folder,
# where a page may fetch no file, the page takes it from a script of its own
# (NAME.wasm.js, tools/embed-wasm.mjs). The pages and their files go to the
# top of the build folder.
find_program(POLYREG_NODE node REQUIRED)
set(POLYREG_WEB_ROOT ${PROJECT_BINARY_DIR} CACHE PATH "Where the pages go")
set(web_root ${POLYREG_WEB_ROOT})
set(web_sources ${PROJECT_SOURCE_DIR}/src/web)
add_executable(polyreg_page src/web/session_page.cpp)
target_link_libraries(polyreg_page PRIVATE polyreg_session polyreg_web_frontend)
# Waiting for a key returns to the browser (Asyncify: the stack is saved and
# the wait resumes from an event).
target_link_options(polyreg_page PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sMODULARIZE -sEXPORT_NAME=PolyregSession
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_PolyregKeyDown,_PolyregPaste,_PolyregEndInput]"
  "-sEXPORTED_RUNTIME_METHODS=[lengthBytesUTF8,stringToUTF8]")
set_target_properties(polyreg_page PROPERTIES OUTPUT_NAME polyreg SUFFIX .js
                                              RUNTIME_OUTPUT_DIRECTORY ${web_root})
add_custom_command(TARGET polyreg_page POST_BUILD
  COMMAND ${POLYREG_NODE} ${PROJECT_SOURCE_DIR}/tools/embed-wasm.mjs ${web_root}/polyreg.wasm
          ${web_root}/polyreg.wasm.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_sources}/polyreg.html
          ${web_sources}/session_page.js ${web_root})

# fit.html: the fit command in a page (its module is called, no main loop).
add_executable(polyreg_fit_page src/web/fit_page.cpp)
target_link_libraries(polyreg_fit_page PRIVATE polyreg_fit polyreg_plot_scene polyreg_web_headers)
target_link_options(polyreg_fit_page PRIVATE
  -sMODULARIZE -sEXPORT_NAME=PolyregFit -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_PolyregFit]"
  "-sEXPORTED_RUNTIME_METHODS=[lengthBytesUTF8,stringToUTF8,UTF8ToString]")
set_target_properties(polyreg_fit_page PROPERTIES OUTPUT_NAME fit SUFFIX .js
                                                  RUNTIME_OUTPUT_DIRECTORY ${web_root})
add_custom_command(TARGET polyreg_fit_page POST_BUILD
  COMMAND ${POLYREG_NODE} ${PROJECT_SOURCE_DIR}/tools/embed-wasm.mjs ${web_root}/fit.wasm
          ${web_root}/fit.wasm.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_sources}/fit.html ${web_sources}/fit_page.js
          ${web_root})

# polyreg fit under node, on the same engine (for the tests; no plot files).
add_executable(polyreg_fit_cli src/web/fit_cli.cpp)
target_link_libraries(polyreg_fit_cli PRIVATE polyreg_fit)
target_link_options(polyreg_fit_cli PRIVATE -sENVIRONMENT=node -sNODERAWFS -sALLOW_MEMORY_GROWTH
                    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
set_target_properties(polyreg_fit_cli PROPERTIES OUTPUT_NAME polyreg-fit-cli SUFFIX .js
                                                 RUNTIME_OUTPUT_DIRECTORY ${web_root})

add_executable(polyreg_cli src/web/session_cli.cpp)
target_link_libraries(polyreg_cli PRIVATE polyreg_session polyreg_redirected)
# The WebAssembly is read and compiled at once, from the file beside the script:
# node 20's fetch, which the loader would otherwise try, takes no file path.
target_link_options(polyreg_cli PRIVATE -sENVIRONMENT=node -sNODERAWFS -sALLOW_MEMORY_GROWTH
                    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
set_target_properties(polyreg_cli PROPERTIES OUTPUT_NAME polyreg-cli SUFFIX .js
                                             RUNTIME_OUTPUT_DIRECTORY ${web_root})

# The engine's own tests, run under node on the WebAssembly build (GMP's
# limbs are 32 bits there): GoogleTest from Debian's source of it.
set(POLYREG_GTEST_SOURCE /usr/src/googletest CACHE PATH "Debian's GoogleTest source")
if(BUILD_TESTING AND EXISTS ${POLYREG_GTEST_SOURCE}/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${POLYREG_GTEST_SOURCE}/googletest ${PROJECT_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  include(GoogleTest)
  add_executable(polyreg_web_exact_tests
                 tests/exact/exact_moments_test.cpp tests/exact/fit_intervals_test.cpp
                 tests/exact/inverse_prediction_test.cpp tests/exact/least_squares_test.cpp
                 tests/exact/order_selection_test.cpp)
  target_link_libraries(polyreg_web_exact_tests PRIVATE polyreg_exact polyreg_web_mpfr
                        polyreg_web_headers gtest gtest_main)
  # The tests' header-only support code (tests/support/).
  target_include_directories(polyreg_web_exact_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_options(polyreg_web_exact_tests PRIVATE -sNODERAWFS -sALLOW_MEMORY_GROWTH
                      -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0 -sENVIRONMENT=node)
  add_test(NAME web.exact COMMAND ${POLYREG_NODE} $<TARGET_FILE:polyreg_web_exact_tests>
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()
