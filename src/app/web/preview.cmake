# cmake -DSIMULATOR=FILE -DWORK=DIR -DOUTPUT=FILE -P preview.cmake
# The picture a link to the page shows in a chat or a feed: the countdown of 20 December as the
# simulator draws its first frame, pixel for pixel what the page shows.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${SIMULATOR} run --date 12-20-2026 --time 10:00 --frames ${WORK}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "greeting-sim could not draw the preview: ${failed}")
endif()
file(COPY_FILE ${WORK}/0001.png ${OUTPUT})
