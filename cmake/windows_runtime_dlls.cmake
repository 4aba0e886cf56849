# Run at install time: copies the DLLs that the given programs and plugins import, and the DLLs
# those import in turn, from the given folders into DESTINATION. A DLL in none of the folders is
# Windows' own. Names are matched without regard to case, as Windows does; CMake's
# file(GET_RUNTIME_DEPENDENCIES) lowercases them and then misses Qt6Core.dll on a case-sensitive
# file system.
#   QEVXML_BINARIES, QEVXML_DLL_FOLDERS, QEVXML_OBJDUMP, QEVXML_STRIP (may be empty), DESTINATION
foreach(folder IN LISTS QEVXML_DLL_FOLDERS)
    file(GLOB dlls ${folder}/*.dll)
    foreach(dll IN LISTS dlls)
        get_filename_component(name ${dll} NAME)
        string(TOLOWER ${name} key)
        if(NOT DEFINED path_of_${key})
            set(path_of_${key} ${dll})
        endif()
    endforeach()
endforeach()

set(pending ${QEVXML_BINARIES})
set(copied)
while(pending)
    list(POP_FRONT pending binary)
    execute_process(COMMAND ${QEVXML_OBJDUMP} -p ${binary} OUTPUT_VARIABLE headers
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot read the imports of ${binary}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    foreach(import IN LISTS imports)
        string(REPLACE "DLL Name: " "" name "${import}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        list(FIND copied "${key}" seen)
        if(DEFINED path_of_${key} AND seen EQUAL -1)
            list(APPEND copied ${key})
            list(APPEND pending ${path_of_${key}})
            file(INSTALL ${path_of_${key}} DESTINATION ${DESTINATION})
            get_filename_component(file_name ${path_of_${key}} NAME)
            if(QEVXML_STRIP)
                execute_process(COMMAND ${QEVXML_STRIP} --strip-unneeded
                                        ${DESTINATION}/${file_name})
            endif()
        endif()
    endforeach()
endwhile()
