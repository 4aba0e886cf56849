# The Windows program's folder (make windows-package): the program, the Qt DLLs and plugins it
# loads, the MinGW runtime DLLs and the licence, so that it runs with nothing else installed; as a
# portable zip and as an NSIS installer.

# The plugins Qt loads by name at run time, which no import table mentions.
set(qevxml_qt_plugins Qt6::QWindowsIntegrationPlugin)
# The Windows (Vista) style: a plugin of its own up to Qt 6.6, in the modern Windows styles' since.
if(TARGET Qt6::QModernWindowsStylePlugin)
    list(APPEND qevxml_qt_plugins Qt6::QModernWindowsStylePlugin)
else()
    list(APPEND qevxml_qt_plugins Qt6::QWindowsVistaStylePlugin)
endif()
if(TARGET Qt6::QSchannelBackendPlugin)
    list(APPEND qevxml_qt_plugins Qt6::QSchannelBackendPlugin)
endif()

set(qevxml_plugin_files)
foreach(plugin IN LISTS qevxml_qt_plugins)
    get_target_property(location ${plugin} IMPORTED_LOCATION_RELEASE)
    if(NOT location)
        get_target_property(location ${plugin} IMPORTED_LOCATION)
    endif()
    get_target_property(type ${plugin} QT_PLUGIN_TYPE)
    # Qt looks in the program's folder for plugins/<type>/, as windeployqt lays them out.
    install(FILES ${location} DESTINATION ${CMAKE_INSTALL_BINDIR}/${type})
    list(APPEND qevxml_plugin_files ${location})
endforeach()

# Where the DLLs the program and the plugins import are found: Qt's, and the compiler's runtime.
get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin ${qt_core} DIRECTORY)
set(qevxml_dll_folders ${qt_bin})
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(folder ${path} DIRECTORY)
    get_filename_component(folder ${folder} REALPATH)
    list(APPEND qevxml_dll_folders ${folder})
endforeach()
list(REMOVE_DUPLICATES qevxml_dll_folders)
set(QEVXML_DLL_FOLDERS ${qevxml_dll_folders} CACHE INTERNAL "")

find_program(QEVXML_OBJDUMP NAMES ${QEVXML_MINGW_TRIPLE}-objdump REQUIRED)
install(CODE "
    set(QEVXML_BINARIES \"$<TARGET_FILE:qevxml-request>\" ${qevxml_plugin_files})
    set(QEVXML_DLL_FOLDERS \"${qevxml_dll_folders}\")
    set(QEVXML_OBJDUMP \"${QEVXML_OBJDUMP}\")
    # cpack's CPACK_STRIP_FILES strips only what the project builds.
    if(CMAKE_INSTALL_DO_STRIP)
        set(QEVXML_STRIP \"${CMAKE_STRIP}\")
    endif()
    set(DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/windows_runtime_dlls.cmake\")
")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME LICENSE.txt)
# The DLLs' own licences, as the build machine's Debian packages state them: Qt (LGPL 3, which
# builds on the GPL 3), the GCC runtime and MinGW-w64's.
set(qevxml_licences
    "Qt.txt|/usr/share/doc/libqt6core6*/copyright"
    "LGPL-3.txt|/usr/share/common-licenses/LGPL-3"
    "GPL-3.txt|/usr/share/common-licenses/GPL-3"
    "GCC-runtime.txt|/usr/share/doc/gcc-mingw-w64-base/copyright"
    "MinGW-w64.txt|/usr/share/doc/mingw-w64-x86-64-dev/copyright")
foreach(licence IN LISTS qevxml_licences)
    string(REPLACE "|" ";" licence "${licence}")
    list(GET licence 0 name)
    list(GET licence 1 pattern)
    file(GLOB found ${pattern})
    if(NOT found)
        message(FATAL_ERROR "No licence text at ${pattern}")
    endif()
    list(GET found 0 found)
    install(FILES ${found} DESTINATION ${CMAKE_INSTALL_BINDIR}/licences RENAME ${name})
endforeach()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${QEVXML_VENDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP NSIS)

set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/windows_cpack_options.cmake)

set(CPACK_PACKAGE_INSTALL_DIRECTORY "QEVXML request tool")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
set(CPACK_NSIS_PACKAGE_NAME "QEVXML request tool ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "QEVXML request tool")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# Debian's makensis builds a 32-bit installer unless told otherwise, which a 64-bit-only Windows
# (and Wine) cannot run.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/icons/qevxml-request.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/icons/qevxml-request.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME qevxml-request.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
# The Start-menu shortcut.
set(CPACK_PACKAGE_EXECUTABLES qevxml-request "QEVXML request tool")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Where the program's folder takes files (an administrator's copy), its sample files go there;
# they hold a password, so they go with the program. The ones in a user's data folder are
# that user's. CPack's uninstaller removes the program's registry key but leaves the vendor's
# key above it, and only after these commands: both go here (the Start-menu folder it reads
# there is also in the uninstall key, which it reads first).
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  Delete '$INSTDIR\\\\QEVXMLRequest_SAMPLE.xml'
  Delete '$INSTDIR\\\\QEVXMLRequest_SAMPLE.html'
  DeleteRegKey SHCTX 'Software\\\\${QEVXML_VENDOR}\\\\${PROJECT_NAME}'
  DeleteRegKey /ifempty SHCTX 'Software\\\\${QEVXML_VENDOR}'
")

include(CPack)
