# The program's command line: each case is the arguments, the exit code and a piece of what it
# must print (stderr and stdout together). A refused command line gives one line and no usage.
# PROGRAM, SOURCE and WORK are given by the test.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)
file(WRITE ${WORK}/a_file "")
set(save "--save-dir~${WORK}/save")

# A data folder whose levels cannot be built: the scene loads, its level does not.
file(COPY ${SOURCE}/data/ DESTINATION ${WORK}/broken_data)
file(GLOB levels ${WORK}/broken_data/levels/level_*.json ${WORK}/broken_data/levels/tutorial_*.json)
foreach(level ${levels})
  file(WRITE ${level} "{\"name\": \"Level\", \"components\": [{\"type\": \"NoSuchComponent\"}]}")
endforeach()

set(cases
  "unknown|2|pathstrike: unknown option --no-such-option (see --help)|--no-such-option"
  "value missing|2|option --frames needs a value|--frames"
  "value is an option|2|option --replay needs a value|--replay~--headless"
  "seconds inf|2|--seconds expects game seconds from 0 to 1000000|--seconds~inf"
  "seconds nan|2|--seconds expects game seconds from 0 to 1000000|--seconds~nan"
  "frames and seconds|2|--frames and --seconds cannot be given together|--frames~10~--seconds~1"
  "window three parts|2|--window expects WIDTHxHEIGHT, each from 64 to 8192 pixels|--window~540x960x3"
  "window too small|2|each from 64 to 8192 pixels|--window~10x960"
  "vox-info folder|2|--vox-info: ${WORK}/folder is a folder, expected a .vox file|--vox-info~${WORK}/folder"
  "dump-state missing folder|2|--dump-state: the folder ${WORK}/nowhere does not exist|--headless~--frames~1~${save}~--dump-state~${WORK}/nowhere/state.json"
  "replay folder|2|--replay: ${WORK}/folder is not a file|--headless~--frames~1~${save}~--replay~${WORK}/folder"
  "replay missing|2|--replay: no file ${WORK}/none.jsonl|--headless~--frames~1~${save}~--replay~${WORK}/none.jsonl"
  "screenshot to a file|2|--screenshot: ${WORK}/a_file is a file, expected a folder|--headless~--frames~1~${save}~--screenshot~${WORK}/a_file"
  "save-dir a file|2|--save-dir: ${WORK}/a_file is a file, expected a folder|--headless~--frames~1~--save-dir~${WORK}/a_file"
  "scene unknown|2|the scenes are main, sample, voxel_demo|--headless~--frames~1~${save}~--scene~nowhere"
  "level does not load|1|did not load|--headless~--frames~60~${save}/broken~--data~${WORK}/broken_data"
  "autoplay level does not load|1|did not load|--headless~--autoplay~${save}/broken2~--data~${WORK}/broken_data"
  "autoplay out of frames|1|levels won: 0 of 1|--headless~--autoplay~--frames~10~${save}/short"
  "autoplay wins|0|levels won: 1 of 1|--headless~--autoplay~${save}/win"
  "autoplay in a window|0|levels won: 1 of 1|--autoplay~${save}/window"
  "headless run|0|headless: 5 frames|--headless~--frames~5~${save}"
  "seconds|0|headless: 30 frames|--headless~--seconds~0.5~${save}"
  "help|0|exit status: 0 done|--help")

foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 want_rc)
  list(GET parts 2 want_text)
  list(GET parts 3 args)
  string(REPLACE "~" ";" args "${args}")
  # Runs that open a window leave the GL driver's allocations to the exit: no leak check there.
  set(leaks "")
  if(NOT args MATCHES "--headless")
    set(leaks "ASAN_OPTIONS=detect_leaks=0")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_CONFIG_HOME=${WORK}/config ${leaks}
                          --unset=PATHSTRIKE_ATTRIBUTION_KEY ${PROGRAM} ${args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  set(all "${err}${out}")
  if(NOT rc STREQUAL want_rc)
    message(SEND_ERROR "${name}: exit ${rc}, expected ${want_rc}\n${all}")
    continue()
  endif()
  string(FIND "${all}" "${want_text}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${name}: missing \"${want_text}\" in\n${all}")
  endif()
  if(want_rc EQUAL 2)
    string(REGEX MATCHALL "\n" newlines "${err}")
    list(LENGTH newlines lines)
    if(NOT lines EQUAL 1 OR err MATCHES "usage:")
      message(SEND_ERROR "${name}: a refused command line gives one line, got:\n${err}")
    endif()
  endif()
  # Headless runs (recording analytics) keep the attribution notice quiet unless asked for.
  if(args MATCHES "--headless" AND all MATCHES "attribution SDK key")
    message(SEND_ERROR "${name}: printed the attribution notice:\n${all}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_CONFIG_HOME=${WORK}/config
                        --unset=PATHSTRIKE_ATTRIBUTION_KEY ${PROGRAM} --headless --frames 1 --verbose --save-dir ${WORK}/save
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0 OR NOT err MATCHES "no attribution SDK key is configured")
  message(SEND_ERROR "--verbose: expected the attribution notice (exit ${rc}):\n${err}")
endif()

# A display that does not answer: one line, then the headless demo (three levels autoplayed).
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_VIDEODRIVER --unset=WAYLAND_DISPLAY DISPLAY=:93
                        ASAN_OPTIONS=detect_leaks=0
                        HOME=${WORK}/home XDG_CONFIG_HOME=${WORK}/config ${PROGRAM} --save-dir ${WORK}/save/nodisplay
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 120)
string(REGEX MATCHALL "(^|\n)pathstrike: " ours "${err}")
list(LENGTH ours count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1 OR NOT err MATCHES "running the headless demo instead"
   OR NOT out MATCHES "levels won: 3 of 3")
  message(SEND_ERROR "no display: expected one line and the demo (exit ${rc}):\n${err}${out}")
endif()
