# Install of the manual page and the documents, and the Debian package of the program.
#
# Included from the top-level CMakeLists.txt after project(). `cpack -G DEB` in a
# build directory then makes rangestudy_<version>_<arch>.deb with the program, its
# manual page, the copyright file and the changelog; its Depends field is computed from
# the binary by dpkg-shlibdeps, and for libcups, which the binary opens when it prints,
# from the installed package that holds it. The layout is Debian's: the manual page and
# the changelog compressed with `gzip -9n` (no name, no time stamp: the same bytes each
# build), the copyright file in the machine-readable format.

include(GNUInstallDirs)

# The project's address: the package's Maintainer and the copyright file's contact.
set(RANGESTUDY_MAINTAINER "The rangestudy project <maintainers@rangestudy.example>")

find_program(RANGESTUDY_GZIP gzip REQUIRED)
set(RANGESTUDY_DOCUMENTS_DIR ${PROJECT_BINARY_DIR}/documents)
file(MAKE_DIRECTORY ${RANGESTUDY_DOCUMENTS_DIR})

# Makes <name>.gz in the documents directory from a source file.
function(rangestudy_gzipped source name)
  set(copy ${RANGESTUDY_DOCUMENTS_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${RANGESTUDY_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
endfunction()
rangestudy_gzipped(${PROJECT_SOURCE_DIR}/docs/rangestudy.1 rangestudy.1)
rangestudy_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
add_custom_target(rangestudy_documents ALL DEPENDS
  ${RANGESTUDY_DOCUMENTS_DIR}/rangestudy.1.gz ${RANGESTUDY_DOCUMENTS_DIR}/changelog.gz)

# The copyright file: the licence's permission text from LICENSE, each line indented by
# one blank and an empty line written as " .", as the format wants.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" permissionStart)
string(SUBSTRING "${licence}" ${permissionStart} -1 permission)
string(STRIP "${permission}" permission)
string(REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REPLACE "\n" "\n " permission "${permission}")
set(RANGESTUDY_LICENSE_TEXT " ${permission}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
               ${RANGESTUDY_DOCUMENTS_DIR}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

install(FILES ${RANGESTUDY_DOCUMENTS_DIR}/rangestudy.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${RANGESTUDY_DOCUMENTS_DIR}/copyright ${RANGESTUDY_DOCUMENTS_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The settings below reach CPack exactly as written here.
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_PACKAGE_NAME "rangestudy")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The rangestudy project")
set(CPACK_PACKAGE_CONTACT "${RANGESTUDY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "radio range study for land-mobile links, modified Egli model")
set(CPACK_PACKAGE_DESCRIPTION
    "rangestudy predicts the radio range, in miles for 90% probability of
communication, of a land-mobile radio link by the modified Egli propagation
model. On an 80-column text screen it asks for the frequency band, the
transmitter power, the antenna gains and line losses, the noise degradation,
the receiver's EIA SINAD sensitivity, the antenna heights, the operating
frequency and the site and terrain elevations; it shows the range, prints a
report on the system's printer through CUPS, and lets any parameter be changed
and the range be computed again. With --batch it computes many studies at once,
from a CSV file to a CSV of their ranges, with what each needs to reach a
target distance, its talk-in range, warnings where the model does not hold,
and a map of the range circles as KML or GeoJSON.")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Dependencies come from the libraries that the binary links, never from a list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# libcups is opened at the first report rather than linked, so dpkg-shlibdeps does not see
# it: its dependency comes from the package that installed the libcups.so.2 found here,
# by that package's shlibs entry (or, lacking one, its installed version).
function(rangestudy_library_dependency soname result)
  find_library(library NAMES ${soname} NO_CACHE)
  find_program(dpkgQuery dpkg-query)
  if(NOT library OR NOT dpkgQuery)
    message(WARNING "No package dependency for ${soname}: library or dpkg-query not found")
    return()
  endif()
  file(REAL_PATH "${library}" library)
  execute_process(COMMAND ${dpkgQuery} -S "${library}" OUTPUT_VARIABLE owner
                  RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed OR NOT owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
    message(WARNING "No package dependency for ${soname}: no package owns ${library}")
    return()
  endif()
  set(package ${CMAKE_MATCH_1})
  set(packageArch "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
  # "libcups.so.2" is "libcups 2" in a shlibs file.
  string(REGEX REPLACE "^(.*)\\.so\\.([^.]+)$" "\\1 \\2" shlibsKey "${soname}")
  set(shlibs /var/lib/dpkg/info/${packageArch}.shlibs)
  if(NOT EXISTS ${shlibs})
    set(shlibs /var/lib/dpkg/info/${package}.shlibs)
  endif()
  set(dependency "")
  if(EXISTS ${shlibs})
    file(STRINGS ${shlibs} entries REGEX "^${shlibsKey} ")
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE "^${shlibsKey} +" "" dependency "${entry}")
      break()
    endforeach()
  endif()
  if(dependency STREQUAL "")
    execute_process(COMMAND ${dpkgQuery} -W -f "\${Version}" ${package}
                    OUTPUT_VARIABLE version ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "-[^-]*$" "" version "${version}")  # the upstream version
    set(dependency "${package} (>= ${version})")
  endif()
  set(${result} "${dependency}" PARENT_SCOPE)
endfunction()
rangestudy_library_dependency(libcups.so.2 RANGESTUDY_CUPS_DEPENDENCY)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${RANGESTUDY_CUPS_DEPENDENCY}")

# A source archive holds the tree without builds and version control.
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/")

include(CPack)
