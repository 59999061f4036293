# Runs a headless script and checks the program's exit status.
#   cmake -DGAME=... -DSCRIPT=... -DEXPECTED=0 -P run.cmake
execute_process(COMMAND ${GAME} --headless --seed 5 --script ${SCRIPT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${rc}" STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECTED}\n${out}${err}")
endif()
if(DEFINED MESSAGE AND NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "expected a message matching '${MESSAGE}', got:\n${err}")
endif()
