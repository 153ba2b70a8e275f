# Builds the Debian package twice from one build, seconds apart, and wants the same bytes; and looks in
# every installed file, and in the programs as built (debug information and build ids included), for the
# source or build folder: a program that carries it differs from one clone to the next.
file(REMOVE_RECURSE ${OUT})
foreach(run first second)
    if(run STREQUAL "second")
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.5)
    endif()
    execute_process(COMMAND cpack -G DEB --config ${CPACK_CONFIG} -B ${OUT}/${run} RESULT_VARIABLE built
                    OUTPUT_QUIET)
    if(NOT built EQUAL 0)
        message(FATAL_ERROR "cpack failed")
    endif()
    file(GLOB package ${OUT}/${run}/*.deb)
    list(APPEND packages ${package})
endforeach()
list(GET packages 0 first)
list(GET packages 1 second)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two cpack runs from one build gave different packages: ${first} ${second}")
endif()

execute_process(COMMAND dpkg-deb -x ${first} ${OUT}/installed RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not unpack ${first}")
endif()
file(GLOB_RECURSE installed ${OUT}/installed/*)
string(REPLACE "," ";" programs "${PROGRAMS}")
# A folder counts where it stands as a path, not inside a longer name: "/project" is in
# "/project/build/x.cpp" and in "/project", but not in the metainfo's "</project_license>".
foreach(file IN LISTS installed programs)
    foreach(folder ${SOURCE_DIR} ${BINARY_DIR})
        string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" literal "${folder}")
        file(STRINGS ${file} found LIMIT_COUNT 1
             REGEX "(^|[^A-Za-z0-9_./+-])${literal}(/|$|[^A-Za-z0-9_.+-])")
        if(found)
            message(FATAL_ERROR "${file} names the build's folder ${folder}: ${found}")
        endif()
    endforeach()
endforeach()
list(LENGTH installed count)
message("same package twice; none of its ${count} files names a build folder")
