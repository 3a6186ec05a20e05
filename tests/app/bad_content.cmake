# --validate on a data folder with authoring errors fails and names each file, path and rule.
execute_process(COMMAND ${PROGRAM} --validate --data ${DATA} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "validation passed on bad content:\n${out}${err}")
endif()
foreach(expected
    "catalogue/level_data.json: /levels/1: the level template \"levels/no_settings\" has no LevelSettings on its root"
    "levels/broken_level.json: /children/0: the exit \"Broken Level/Exit\" needs a collider on its object"
    "levels/broken_level.json: /children/0: the exit \"Broken Level/Exit\" needs its marker as its first child"
    "levels/broken_level.json: /children/1: the draw point \"Broken Level/Draw Point\" lists no enemies"
    "levels/broken_level.json: /children/2: the enemy \"Broken Level/Bare Enemy\" needs its ragdollPrefab template"
    "catalogue/execution_unlocks.json: /StartingUnlockedExecutions: expected from 1 to the number of executions (1), found 0"
    "catalogue/execution_unlocks_too_many.json: /StartingUnlockedExecutions: expected from 1 to the number of executions (2), found 3"
    "levels/bare_execution.json: /children/0: the enemy \"Bare Execution/Enemy\" (ExecutionPrefab) names the execution template \"templates/no_double\", which has no ExecutionPlayer"
    "levels/bare_execution.json: /children/0: the enemy \"Bare Execution/Enemy\" (ExecutionPrefab) names the execution template \"templates/no_double\", which has no camera")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the report: ${expected}\n--- report:\n${err}")
  endif()
endforeach()
