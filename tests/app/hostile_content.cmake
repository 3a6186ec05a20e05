# --validate on content the game cannot use (numbers that do not fit, non-finite, unnamed enum
# values, negative sizes, reversed ranges, unknown layers, an unreadable model, a malformed
# fragment text, a number too large for a double, empty lists) fails and names each; a
# repeated error is printed once.
execute_process(COMMAND ${PROGRAM} --validate --data ${DATA} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "validation passed on hostile content:\n${out}${err}")
endif()
foreach(expected
    "build.json: /scenes: the build list names no scenes"
    "catalogue/level_data.json: /levels: the level catalogue lists no levels"
    "levels/ranges.json: /children/0/position/0: expected a finite number within the range of a float"
    "levels/ranges.json: /children/1/layer: unknown layer \"Nowhere\""
    "levels/ranges.json: /children/2/components/0/attackRadius: expected a value of 0 or more, found -1"
    "levels/ranges.json: /children/2/components/0/lineCheckLM/1: unknown layer \"Nowhere\""
    "levels/ranges.json: /children/2/components/0/maxHP: expected an integer from -2147483648 to 2147483647"
    "levels/ranges.json: /children/3/components/0/maxHP: expected an integer from -2147483648 to 2147483647, found 1099511627776"
    "levels/ranges.json: /children/4/components/0/maxHP: expected a value of 0 or more, found -2"
    "levels/ranges.json: /children/4/components/1/radius: expected a value of 0 or more, found -0.5"
    "levels/ranges.json: /components/0/LevelType: expected one of EXECUTE (0)"
    "levels/rules.json: /children/0: the ground \"Rules/Ground\" has a zero scale"
    "levels/rules.json: /children/1: the enemy \"Rules/Greedy\" drops from minMoneyOnDeath 5 to maxMoneyOnDeath 2"
    "templates/broken_model.json: /: voxel model \"voxel/truncated.vox\" is not readable"
    "templates/bad_fragments.json: /: fragment text \"voxel/cube_0.txt\": 2 entries are not lists of the model's cell indices"
    "templates/huge.json: /: not valid JSON: number overflow parsing '1e400'"
    "templates/reversed.json: /children/0: the ragdoll \"Reversed/Limb\" is launched from minForce 8 to maxForce 2.5"
    "templates/reversed.json: /children/1: the voxel object \"Reversed/Rubble\" breaks off fragments from minFragmentSize 9 to maxFragmentSize 3"
    "templates/reversed.json: /children/1: the voxel object \"Reversed/Rubble\" cuts fragments with radii from fragSphereRadiusMin 5 to fragSphereRadiusMax 1.5")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the report: ${expected}\n--- report:\n${err}")
  endif()
endforeach()
# The material both templates name fails once per use; the report says it once, with the count.
string(REGEX MATCHALL "materials/no_shader.json: /shader: no shader" lines "${err}")
list(LENGTH lines count)
if(NOT count EQUAL 1 OR NOT err MATCHES "no shader \"missing_shader\"[^\n]*\\(2 times\\)")
  message(FATAL_ERROR "expected the missing shader once with \"(2 times)\"\n--- report:\n${err}")
endif()
