# Runs a headless script and checks the program's exit status.
#   cmake -DGAME=... -DSCRIPT=... -DEXPECTED=0 [-DARGS="..."] [-DDATA_DIR=... -DSTORED=1] [-DKEEP=1]
#         [-DBEFORE=FIRST.gqs] [-DWINDOW=1] -P run.cmake
# WINDOW plays the script in the window, on real time, on SDL's offscreen driver; KEEP leaves
# the data folder of an earlier run in place; BEFORE is a headless run on the same data folder first.
separate_arguments(extra UNIX_COMMAND "${ARGS}")
if(DEFINED DATA_DIR)
  if(NOT DEFINED KEEP)
    file(REMOVE_RECURSE ${DATA_DIR})
  endif()
  list(APPEND extra --data-dir ${DATA_DIR})
endif()
# A run before, on the same profile (the data folder), whose script must pass.
if(DEFINED BEFORE)
  execute_process(COMMAND ${GAME} --headless --seed 5 ${extra} --script ${BEFORE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT "${rc}" STREQUAL "0")
    message(FATAL_ERROR "the run before, ${BEFORE}, ended with status ${rc}\n${out}${err}")
  endif()
endif()
set(mode --headless)
if(DEFINED WINDOW)
  set(ENV{SDL_VIDEODRIVER} offscreen)
  set(ENV{SDL_AUDIODRIVER} dummy)
  set(mode "")
endif()
execute_process(COMMAND ${GAME} ${mode} --seed 5 ${extra} --script ${SCRIPT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${rc}" STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECTED}\n${out}${err}")
endif()
if(DEFINED STORED AND NOT EXISTS ${DATA_DIR}/gemquad.json)
  message(FATAL_ERROR "no profile was stored in ${DATA_DIR}")
endif()
if(DEFINED MESSAGE AND NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "expected a message matching '${MESSAGE}', got:\n${err}")
endif()
