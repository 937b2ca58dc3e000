# Runs one redirected session and compares its transcript with the expected one.
get_filename_component(stem ${INPUT} NAME_WE)
get_filename_component(dir ${INPUT} DIRECTORY)
set(expected_file ${dir}/${stem}.out)
set(arguments)
if(EXISTS ${dir}/${stem}.args)
  file(STRINGS ${dir}/${stem}.args arguments)
  string(REPLACE "@WORK_DIR@" "${WORK_DIR}" arguments "${arguments}")
endif()
file(MAKE_DIRECTORY ${WORK_DIR})
# EMULATOR runs the program of a cross build (qemu-user); empty otherwise.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${arguments}
                INPUT_FILE ${INPUT}
                OUTPUT_VARIABLE actual
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "polyreg exited with status ${status}")
endif()
set(actual_file ${WORK_DIR}/${stem}.actual)
file(WRITE ${actual_file} "${actual}")
if(NOT EXISTS ${expected_file})
  message(FATAL_ERROR "no ${expected_file}; the transcript is in ${actual_file}")
endif()
file(READ ${expected_file} expected)
if(NOT actual STREQUAL expected)
  execute_process(COMMAND diff -u ${expected_file} ${actual_file} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "transcript differs from ${expected_file}:\n${difference}")
endif()
