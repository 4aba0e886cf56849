# `cpack -G DEB` (make package): a Debian package whose run-time dependencies dpkg-shlibdeps
# computes from the binary.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${QEVXML_VENDOR})
set(CPACK_PACKAGE_CONTACT ${QEVXML_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QEVXML_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${QEVXML_FOLDER_PERMISSIONS})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so the libraries' dependencies do not name them: the X11 platform,
# the Wayland one, and the window's fonts. xdg-utils tells the desktop's default browser and
# text editor.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation, xdg-utils")
# Below the summary line; Debian wants lines of at most 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "One window for an account, search criteria and the blocks of registration
data to return. Every entry is checked; a valid request becomes one XML
document, shown in a browser or text editor, or placed in a page whose form
posts it from the browser.")

include(CPack)
