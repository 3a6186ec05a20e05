# The include check on a tangled fixture tree fails and names each fault with file and line.
execute_process(COMMAND ${PYTHON} ${TOOL} ${TREE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the include check passed a tangled tree:\n${out}${err}")
endif()
foreach(expected
    "${TREE}/CMakeLists.txt:1: the game folder \"stray\" is missing from PS_GAME_FOLDER_ORDER"
    "${TREE}/flow/level.cpp:2: \"flow\" includes player/runner.h, but \"player\" comes after it in the folder order"
    "${TREE}/platform/core/engine.h:2: the engine layer includes the game folder \"flow\" (flow/level.h)"
    "${TREE}/flow/CMakeLists.txt:1: game_flow does not list game_player"
    "${TREE}/player/CMakeLists.txt:1: game_player lists game_flow but includes none of its headers")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the report: ${expected}\n--- report:\n${out}${err}")
  endif()
endforeach()
