# Read by cpack for each generator: the zip unpacks into a folder of its own (the installer
# chooses its folder itself, and refuses the option).
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
