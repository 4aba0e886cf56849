# The cross-built tests run under Wine (make windows-test): every test program through
# tests/windows/run_under_wine.sh, which reads the Wine prefix and the DLL folders from here.
set(QEVXML_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix)

# Folders as Wine names them: drive Z: is the root of the build machine's file system.
function(qevxml_wine_path out path)
    string(REPLACE "/" "\\" windows "${path}")
    set(${out} "Z:${windows}" PARENT_SCOPE)
endfunction()

set(wine_path)
foreach(folder IN LISTS QEVXML_DLL_FOLDERS)
    qevxml_wine_path(windows ${folder})
    list(APPEND wine_path ${windows})
endforeach()
# The offscreen platform of Qt for Windows finds fonts only in a folder it is given.
qevxml_wine_path(QEVXML_WINE_FONTDIR /usr/share/fonts/truetype/liberation)

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine/environment CONTENT [[
WINEPREFIX='@QEVXML_WINE_PREFIX@'
WINEPATH='@wine_path@'
QEVXML_WINE_FONTDIR='@QEVXML_WINE_FONTDIR@'
]] @ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/run_under_wine.sh
                                  ${CMAKE_BINARY_DIR}/wine/environment)
