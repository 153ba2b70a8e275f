# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour, which C++'s
# std::thread and std::mutex need). Tests and programs built with it run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VULO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VULO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VULO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VULO_MINGW_PREFIX}-windres)

# Libraries and headers come from the MinGW tree (and whatever prefixes a caller adds), never from the
# build machine; programs such as moc still come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VULO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VULO_WINE NAMES wine wine64)
if(VULO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VULO_WINE})
endif()
