# Authenticode signing of the Windows programs and the installer with osslsigncode, when a certificate is given.
#
# The certificate comes from the environment first (VULO_SIGN_CERT, VULO_SIGN_KEY, VULO_SIGN_TIMESTAMP_URL,
# VULO_SIGN_PASSWORD_FILE), so that a publisher's secrets need not stand in a build tree, and otherwise
# from the CMake options of the same names, which CPack hands on as CPACK_VULO_SIGN_*. VULO_SIGN_CERT is a
# PEM certificate (chain) with VULO_SIGN_KEY its private key, or a PKCS#12 file (.pfx, .p12) holding both.

function(vulo_signing_setting name out)
    if(DEFINED ENV{${name}} AND NOT "$ENV{${name}}" STREQUAL "")
        set(${out} "$ENV{${name}}" PARENT_SCOPE)
    elseif(DEFINED CPACK_${name})
        set(${out} "${CPACK_${name}}" PARENT_SCOPE)
    elseif(DEFINED ${name})
        set(${out} "${${name}}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

# vulo_sign(FILE...): signs each file in place; without a certificate leaves them as they are.
function(vulo_sign)
    vulo_signing_setting(VULO_SIGN_CERT cert)
    if(cert STREQUAL "")
        return()
    endif()
    vulo_signing_setting(VULO_SIGN_KEY key)
    vulo_signing_setting(VULO_SIGN_TIMESTAMP_URL timestamp)
    vulo_signing_setting(VULO_SIGN_PASSWORD_FILE passwordFile)
    vulo_signing_setting(VULO_OSSLSIGNCODE osslsigncode)
    if(osslsigncode STREQUAL "")
        find_program(osslsigncode osslsigncode)
    endif()
    if(NOT osslsigncode)
        message(FATAL_ERROR "Signing needs osslsigncode (scripts/install-deps installs it)")
    endif()

    if(cert MATCHES "\\.(pfx|p12|PFX|P12)$")
        set(credentials -pkcs12 "${cert}")
    elseif(NOT key STREQUAL "")
        set(credentials -certs "${cert}" -key "${key}")
    else()
        message(FATAL_ERROR "VULO_SIGN_CERT ${cert} is no PKCS#12 file, and VULO_SIGN_KEY names no key for it")
    endif()
    if(NOT passwordFile STREQUAL "")
        list(APPEND credentials -readpass "${passwordFile}")
    endif()
    # RFC 3161: the signature stays valid after the certificate expires, as long as it was made while it held.
    set(stamp)
    if(NOT timestamp STREQUAL "")
        set(stamp -ts "${timestamp}")
    endif()

    foreach(file IN LISTS ARGN)
        execute_process(COMMAND "${osslsigncode}" sign ${credentials} ${stamp} -h sha256 -n "VULO Tabelle"
                                -in "${file}" -out "${file}.signed"
                        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT status EQUAL 0)
            file(REMOVE "${file}.signed")
            message(FATAL_ERROR "Signing ${file} failed:\n${output}")
        endif()
        file(RENAME "${file}.signed" "${file}")
        message(STATUS "Signed ${file}")
    endforeach()
endfunction()

# vulo_signing_note(): says once, where the programs are packed, that they stay unsigned.
function(vulo_signing_note)
    vulo_signing_setting(VULO_SIGN_CERT cert)
    if(cert STREQUAL "")
        message(STATUS "No signing certificate (VULO_SIGN_CERT): vulo.exe, vulo-table.exe and the MSI stay "
                       "unsigned, and Windows SmartScreen warns before starting them")
    endif()
endfunction()
