# Records a run's input, replays it twice, and checks the final state hash is the same each time.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${PROGRAM} --headless --scene sample --frames 90 --save-dir ${WORK}/a
                        --replay ${SOURCE}/tests/data/replays/sample_click.jsonl --record ${WORK}/recorded.jsonl
                        --dump-state ${WORK}/first.json RESULT_VARIABLE rc1)
execute_process(COMMAND ${PROGRAM} --headless --scene sample --frames 90 --save-dir ${WORK}/b
                        --replay ${WORK}/recorded.jsonl --dump-state ${WORK}/second.json RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "pathstrike exited with ${rc1} / ${rc2}")
endif()
file(READ ${WORK}/first.json a)
file(READ ${WORK}/second.json b)
string(JSON ha GET "${a}" hash)
string(JSON hb GET "${b}" hash)
if(NOT ha STREQUAL hb)
  message(FATAL_ERROR "state hashes differ: ${ha} vs ${hb}")
endif()
