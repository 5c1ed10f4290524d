# Install of the manual page and the Debian package of the program.
#
# Included from the top-level CMakeLists.txt after project(). `cpack -G DEB` in a
# build directory then makes rangestudy_<version>_<arch>.deb with the program and its
# manual page; its Depends field is computed from the binary by dpkg-shlibdeps.

include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/docs/rangestudy.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The settings below reach CPack exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_PACKAGE_NAME "rangestudy")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "rangestudy project")
set(CPACK_PACKAGE_CONTACT "rangestudy project <rangestudy@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "radio range study for land-mobile links, modified Egli model")
set(CPACK_PACKAGE_DESCRIPTION
    "rangestudy predicts the radio range, in miles for 90% probability of
communication, of a land-mobile radio link by the modified Egli propagation
model. On an 80-column text screen it asks for the frequency band, the
transmitter power, the antenna gains and line losses, the noise degradation,
the receiver's EIA SINAD sensitivity, the antenna heights, the operating
frequency and the site and terrain elevations; it shows the range, prints a
report on a line printer, and lets any parameter be changed and the range be
computed again.")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Dependencies come from the libraries that the binary links, never from a list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# A source archive holds the tree without builds and version control.
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/")

include(CPack)
