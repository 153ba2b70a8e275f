# The key file type as a file manager learns it: the package's definition compiled by update-mime-database
# into a scratch folder, where *.VUL in either case must name it and the window's desktop entry must ask
# for it.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/mime/packages)
file(COPY ${SOURCE_DIR}/org.vulo.Vulo.xml DESTINATION ${OUT}/mime/packages)
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${OUT} ${UPDATE_MIME_DATABASE} ${OUT}/mime
                RESULT_VARIABLE compiled ERROR_VARIABLE complaints)
if(NOT compiled EQUAL 0 OR NOT complaints STREQUAL "")
    message(FATAL_ERROR "update-mime-database refused the key file type: ${complaints}")
endif()
file(READ ${OUT}/mime/globs2 globs)
if(NOT globs MATCHES "application/x-vulo-key:\\*\\.vul\n")
    message(FATAL_ERROR "*.VUL does not name the key file type:\n${globs}")
endif()
file(READ ${SOURCE_DIR}/org.vulo.Vulo.desktop entry)
if(NOT entry MATCHES "\nMimeType=application/x-vulo-key;\n" OR NOT entry MATCHES "\nExec=vulo -- %f\n")
    message(FATAL_ERROR "the desktop entry does not open key files")
endif()
