# Builds the Debian package into a scratch folder and lets lintian judge it; any tag fails the check.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB --config ${CPACK_CONFIG} -B ${OUT} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "cpack failed")
endif()
file(GLOB packages ${OUT}/*.deb)
execute_process(COMMAND ${LINTIAN} --tag-display-limit 0 ${packages} OUTPUT_VARIABLE tags ERROR_VARIABLE warnings
                RESULT_VARIABLE judged)
message("${tags}")
if(NOT judged EQUAL 0 OR tags MATCHES "^[EW]:|\n[EW]:")
    message(FATAL_ERROR "lintian found problems in ${packages}")
endif()
