# Runs a scenario that must fail and checks how: a non-zero exit code other than 2 (2 means
# the scenario could not even be read), the reason on standard error matching the pattern of
# the scenario's first line (' expect: REGEX), and nothing of what follows the failing step on
# standard output (the scenario echoes "not reached" there).
#   cmake -DDEMO=PROGRAM -DFOLDER=DIR -DSCENARIO=FILE -P expect_failure.cmake
foreach(var DEMO FOLDER SCENARIO)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "expect_failure.cmake needs -D${var}=...")
  endif()
endforeach()
file(STRINGS "${SCENARIO}" first LIMIT_COUNT 1)
if(NOT first MATCHES "^' expect: (.+)$")
  message(FATAL_ERROR "${SCENARIO}: the first line must be ' expect: REGEX")
endif()
set(pattern "${CMAKE_MATCH_1}")
execute_process(
  COMMAND "${DEMO}" --folder "${FOLDER}" --run "${SCENARIO}"
  WORKING_DIRECTORY "${FOLDER}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
message(STATUS "exit code: ${code}\nstdout:\n${out}\nstderr:\n${err}")
if(code EQUAL 0 OR code EQUAL 2 OR NOT code MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the scenario was to fail with exit code 1, and ended with '${code}'")
endif()
if(NOT err MATCHES "${pattern}")
  message(FATAL_ERROR "standard error does not match: ${pattern}")
endif()
if(out MATCHES "not reached")
  message(FATAL_ERROR "the scenario went on after the step that failed")
endif()
