# The MSI: wixl builds it from vulo.wxs and from a list of the files of an install tree, the tree CPack packs
# the zip from, so the two hold the same files; then the few things wixl gets wrong are set right, and it
# is signed where a certificate is given (signing.cmake).
#
#   cmake -DSTAGE=TREE -DOUTPUT=FILE.msi -DVERSION=1.1.0.0 -DWXS=vulo.wxs -DICON=vulo.ico -DWORK=FOLDER
#         [-DWIXL=wixl -DMSIBUILD=msibuild] -P installer.cmake
# or include() it and call vulo_build_installer() with the same names.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)

# What a WiX identifier may hold: letters, digits, "_" and ".", not beginning with a digit or ".".
function(vulo_wix_id prefix path out)
    string(MAKE_C_IDENTIFIER "${path}" id)
    string(REGEX REPLACE "_(exe|dll|txt|qm|conf)$" ".\\1" id "${id}")
    set(id "${prefix}${id}")
    string(LENGTH "${id}" length)
    if(length GREATER 72)
        string(MD5 hash "${path}")
        set(id "${prefix}${hash}")
    endif()
    set(${out} "${id}" PARENT_SCOPE)
endfunction()

function(vulo_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Files.wxs: one component per file of STAGE under INSTALLDIR, in the component group ProgramFiles, each
# folder removed on uninstall once it is empty (a key file a user left in it keeps it).
function(vulo_installer_files stage out)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
    list(SORT files)
    if(NOT files)
        message(FATAL_ERROR "The install tree ${stage} is empty")
    endif()
    set(folders "")
    foreach(file IN LISTS files)
        get_filename_component(folder "${file}" DIRECTORY)
        list(APPEND folders "${folder}")
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(SORT folders)

    set(xml "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n")
    string(APPEND xml "<!-- Made by installer.cmake from the install tree; not to be edited. -->\n")
    string(APPEND xml "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n  <Fragment>\n")
    set(refs "")
    set(ids "")
    foreach(folder IN LISTS folders)
        if(folder STREQUAL "")
            set(directory INSTALLDIR)
            set(indent "      ")
            string(APPEND xml "    <DirectoryRef Id=\"INSTALLDIR\">\n")
        else()
            if(folder MATCHES "/")
                message(FATAL_ERROR "installer.cmake knows one level of folders, not ${folder}")
            endif()
            vulo_wix_id("dir_" "${folder}" directory)
            set(indent "        ")
            vulo_xml_escape("${folder}" name)
            string(APPEND xml "    <DirectoryRef Id=\"INSTALLDIR\">\n      <Directory Id=\"${directory}\" Name=\"${name}\">\n")
        endif()
        set(first TRUE)
        foreach(file IN LISTS files)
            get_filename_component(fileFolder "${file}" DIRECTORY)
            if(NOT fileFolder STREQUAL folder)
                continue()
            endif()
            get_filename_component(name "${file}" NAME)
            # The programs keep their own names as identifiers: the shortcut and the key files name
            # [#vulo.exe].
            vulo_wix_id("" "${file}" fileId)
            vulo_wix_id("cmp_" "${file}" componentId)
            if(fileId IN_LIST ids)
                message(FATAL_ERROR "Two files of the install tree give the identifier ${fileId}")
            endif()
            list(APPEND ids "${fileId}")
            vulo_xml_escape("${name}" name)
            vulo_xml_escape("${file}" source)
            string(APPEND xml "${indent}<Component Id=\"${componentId}\" Guid=\"*\" Win64=\"yes\">\n")
            string(APPEND xml "${indent}  <File Id=\"${fileId}\" Name=\"${name}\" Source=\"${source}\" KeyPath=\"yes\"/>\n")
            if(first)
                string(APPEND xml "${indent}  <RemoveFolder Id=\"rm_${directory}\" On=\"uninstall\"/>\n")
                set(first FALSE)
            endif()
            string(APPEND xml "${indent}</Component>\n")
            string(APPEND refs "      <ComponentRef Id=\"${componentId}\"/>\n")
        endforeach()
        if(folder STREQUAL "")
            string(APPEND xml "    </DirectoryRef>\n")
        else()
            string(APPEND xml "      </Directory>\n    </DirectoryRef>\n")
        endif()
    endforeach()
    string(APPEND xml "    <ComponentGroup Id=\"ProgramFiles\">\n${refs}    </ComponentGroup>\n")
    string(APPEND xml "  </Fragment>\n</Wix>\n")
    file(WRITE "${out}" "${xml}")
endfunction()

function(vulo_build_installer)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "STAGE;OUTPUT;VERSION;WXS;ICON;WORK;WIXL;MSIBUILD" "")
    foreach(required STAGE OUTPUT VERSION WXS ICON WORK)
        if(NOT arg_${required})
            message(FATAL_ERROR "vulo_build_installer needs ${required}")
        endif()
    endforeach()
    foreach(tool WIXL MSIBUILD)
        if(NOT arg_${tool})
            string(TOLOWER ${tool} name)
            find_program(arg_${tool} ${name} REQUIRED)
        endif()
    endforeach()

    file(REMOVE_RECURSE "${arg_WORK}")
    file(MAKE_DIRECTORY "${arg_WORK}")
    vulo_installer_files("${arg_STAGE}" "${arg_WORK}/Files.wxs")
    file(COPY_FILE "${arg_ICON}" "${arg_WORK}/vulo.ico")
    # The same version always gets the same product code; only the upgrade code in vulo.wxs is shared.
    string(UUID productCode NAMESPACE 836C16D8-094D-4BE9-8D98-48F8FC957FCD NAME "VULO Tabelle ${arg_VERSION}"
           TYPE SHA1 UPPER)
    set(defines -D "Version=${arg_VERSION}" -D "ProductCode={${productCode}}")
    # The window's build brings the window, and with it the Start menu's entry and the key files' type.
    if(EXISTS "${arg_STAGE}/vulo.exe")
        list(APPEND defines -D Window=1)
    endif()
    # wixl looks for a file in its working folder first and then beside each source: the tree's files and
    # the icon by names relative to these, since an absolute one fails with newer GLib.
    execute_process(COMMAND "${arg_WIXL}" -a x64 ${defines} -o "${arg_OUTPUT}" "${arg_WXS}" "${arg_WORK}/Files.wxs"
                    WORKING_DIRECTORY "${arg_STAGE}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "wixl failed:\n${output}")
    endif()

    # What wixl gets wrong: the database's strings in the system's code page of the build machine, marked
    # as no code page at all; the summary's language always English (1033); and HKMU written as root 4,
    # which Windows does not know, where the Registry table's HKMU is -1.
    file(WRITE "${arg_WORK}/_ForceCodepage.idt" "\r\n\r\n1252\t_ForceCodepage\r\n")
    execute_process(COMMAND "${arg_MSIBUILD}" "${arg_OUTPUT}" -i "${arg_WORK}/_ForceCodepage.idt"
                            -q "UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4"
                            -s "VULO Tabelle ${arg_VERSION}" "Die Betreuer von VULO" "x64;1031"
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "msibuild failed on ${arg_OUTPUT}:\n${output}")
    endif()
    vulo_sign("${arg_OUTPUT}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    vulo_build_installer(STAGE "${STAGE}" OUTPUT "${OUTPUT}" VERSION "${VERSION}" WXS "${WXS}" ICON "${ICON}"
                         WORK "${WORK}" WIXL "${WIXL}" MSIBUILD "${MSIBUILD}")
endif()
