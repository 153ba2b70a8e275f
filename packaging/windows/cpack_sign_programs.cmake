# Run by CPack once it has installed the tree it packs and before it packs it: the programs in it signed,
# where a certificate is given, so that the zip and the MSI carry the same signed programs.
include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)
vulo_signing_note()
set(programs)
foreach(program vulo.exe vulo-table.exe)
    if(EXISTS "${CPACK_TEMPORARY_DIRECTORY}/${program}")
        list(APPEND programs "${CPACK_TEMPORARY_DIRECTORY}/${program}")
    endif()
endforeach()
vulo_sign(${programs})
