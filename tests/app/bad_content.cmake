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
    "levels/broken_shootout.json: /children/0: the shootout trigger \"Broken Shootout/Trigger\" has no FPSPlayerPrefabs entry for gun 0"
    "levels/broken_shootout.json: /children/0: the shootout trigger \"Broken Shootout/Trigger\" plays the entrance animation \"Kick Door\" but has no playerPosBeforeAnim object"
    "levels/broken_shootout.json: /children/1: the shootout trigger \"Broken Shootout/Wrong Player Trigger\": FPSPlayerPrefabs[0] \"levels/no_settings\" has no FPSController on its root"
    "levels/broken_shootout.json: /children/2: the shootout enemy spawner \"Broken Shootout/Spawner\" needs its enemyPrefab template"
    "levels/broken_shootout.json: /children/2: the shootout enemy spawner \"Broken Shootout/Spawner\" has no path"
    "levels/broken_shootout.json: /children/3: the enemy head \"Broken Shootout/Head\" needs its enemy"
    "catalogue/execution_unlocks.json: /StartingUnlockedExecutions: expected from 1 to the number of executions (1), found 0"
    "catalogue/execution_unlocks_too_many.json: /StartingUnlockedExecutions: expected from 1 to the number of executions (2), found 3"
    "catalogue/skin_shop_bad.json: /HideShopUntilLevel: expected a value of 0 or more, found -2"
    "catalogue/skin_shop_bad.json: /skins/0/Mesh: missing asset \"meshes/no_such_mesh\""
    "catalogue/skin_shop_bad.json: /skins/2/UnlockLevel: expected an integer"
    "meshes/bad_mesh.json: /vertices/1: expected an array of 3 numbers"
    "catalogue/gun_shop_bad.json: /Guns/1/Type: expected each gun type once; it is listed again"
    "catalogue/gun_shop_bad.json: /Guns/1/PriceMultiplier: expected a growth factor of 1 or more"
    "catalogue/gun_shop_bad.json: /Scopes: expected 4 scopes (the showcase models have four), found 1"
    "catalogue/gun_shop_negative.json: /Guns/0/UpgradePrice: expected a value of 0 or more, found -100"
    "catalogue/gun_shop_negative.json: /Silencer/Price: expected a value of 0 or more, found -20"
    "catalogue/skin_shop_empty.json: /skins: expected at least one skin"
    "catalogue/skin_shop_missing.json: /skins/0/Mesh: expected a mesh"
    "catalogue/skin_shop_missing.json: /skins/0/UnlockLevel: expected an overall level number of 0 or more (missing)"

    "levels/bare_execution.json: /children/0: the enemy \"Bare Execution/Enemy\" (ExecutionPrefab) names the execution template \"templates/no_double\", which has no ExecutionPlayer"
    "levels/bare_execution.json: /children/0: the enemy \"Bare Execution/Enemy\" (ExecutionPrefab) names the execution template \"templates/no_double\", which has no camera")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the report: ${expected}\n--- report:\n${err}")
  endif()
endforeach()
