# Plays one seed on a 16:9 and on a 21:9 screen: the wider picture shows more land behind the castle
# and moves the interface to the screen's edges, but every battle plays the same.
foreach(size 1920x1080 2520x1080)
  file(REMOVE_RECURSE ${OUT}/${size})
  file(MAKE_DIRECTORY ${OUT}/${size})
  execute_process(COMMAND ${BOWKEEP} --headless --autoplay --battles 3 --seed 11 --size ${size}
    --data-dir ${OUT}/${size} --report ${OUT}/${size}/report.jsonl
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "bowkeep --size ${size} exited with ${rc}")
  endif()
  file(STRINGS ${OUT}/${size}/report.jsonl lines_${size})
  list(LENGTH lines_${size} count)
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "expected three report lines at ${size}, got ${count}")
  endif()
endforeach()
if(NOT "${lines_1920x1080}" STREQUAL "${lines_2520x1080}")
  message(FATAL_ERROR "the screen's shape changed the battles:\n${lines_1920x1080}\n${lines_2520x1080}")
endif()
