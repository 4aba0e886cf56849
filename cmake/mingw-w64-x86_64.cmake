# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and
# the C++ runtime Qt expects). Used for Qt itself (scripts/build-windows-qt.sh) and for the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QEVXML_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QEVXML_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QEVXML_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QEVXML_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QEVXML_MINGW_TRIPLE})
# The Qt for Windows in the cache, when the caller names it.
if(DEFINED QEVXML_WINDOWS_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${QEVXML_WINDOWS_QT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
