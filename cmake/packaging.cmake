# `cpack -G DEB` (make package): a Debian package whose run-time dependencies dpkg-shlibdeps
# computes from the binary.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${QEVXML_VENDOR})
set(CPACK_PACKAGE_CONTACT "The QEVXML request tool authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so the libraries' dependencies do not name them: the X11 and Wayland
# platforms, and the window's fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
# Below the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "One window for an account, search criteria and the blocks of registration data to
return. Every entry is checked; a valid request becomes one XML document, shown in a
browser or text editor, or placed in a page whose form posts it from the browser.")

include(CPack)
