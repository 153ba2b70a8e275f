# Run by CPack after it has packed the zip: the MSI from the same tree, beside the zip.
include(${CMAKE_CURRENT_LIST_DIR}/installer.cmake)
set(installer "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
vulo_build_installer(STAGE "${CPACK_TEMPORARY_DIRECTORY}" OUTPUT "${installer}" VERSION "${CPACK_PACKAGE_VERSION}"
                     WXS "${CMAKE_CURRENT_LIST_DIR}/vulo.wxs" ICON "${CPACK_VULO_ICON}"
                     WORK "${CPACK_TOPLEVEL_DIRECTORY}/msi" WIXL "${CPACK_VULO_WIXL}" MSIBUILD "${CPACK_VULO_MSIBUILD}")
message(STATUS "CPack: - package: ${installer} generated.")
