# What `cmake --install` places, and the Debian package that holds the same files.
include(GNUInstallDirs)

set(TRELLICK_PACKAGE_MAINTAINER "The trellick developers <trellick@example.org>"
    CACHE STRING "The package's Maintainer field: Name <address>")
set(TRELLICK_PACKAGE_HOMEPAGE "" CACHE STRING "The package's Homepage field (none when empty)")

# The files that a package holds compressed or in Debian's own format are made
# in the build tree: the manual page and the changelog compressed without a
# name or a time in them (gzip -9n), and the copyright file in the
# machine-readable format, with the licence text taken from LICENSE.
set(package_files ${CMAKE_BINARY_DIR}/package)
set(compressed)
foreach(source docs/trellick.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${package_files}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${package_files}/${name}
    COMMAND gzip -9nf ${package_files}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND compressed ${package_files}/${name}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${compressed})

file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\nPermission is" "Permission is" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(copyright_source "")
if(TRELLICK_PACKAGE_HOMEPAGE)
  set(copyright_source "Source: ${TRELLICK_PACKAGE_HOMEPAGE}\n")
endif()
file(WRITE ${package_files}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: trellick
${copyright_source}
Files: *
Copyright: 2026 The trellick developers
License: Expat
Comment: The MIT licence, as LICENSE at the root of the source holds it.

Files: data/property-keys.tsv
Copyright: 2026 The trellick developers
License: Expat
Comment: The names of property keys that the program carries, collected from
 Microsoft's Windows Properties reference (the MicrosoftDocs win32 repository,
 desktop-src/properties) and from the list of one Windows system's property
 keys published in RubicBG/Nilesoft-Shell-Snippets (docs/meta.list.md, commit
 a8c1f358df447095090d8ca3198bc8ed31304856), which agrees with that reference on
 every key the two share. The table's source column names the origin of each
 key.

Files: platform/linkformat/data/appids.tsv
Copyright: 2016 Eric
License: Expat
Comment: The AppIDs of jump lists and the names of their applications, which
 the program carries, come from the JumpList project under the MIT licence, as
 platform/linkformat/data/LICENSE-appids holds it.

License: Expat
 ${licence}
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

install(TARGETS trellick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Nothing on this system loads mervane by name, so it lies in the package's
# private folder, outside the linker's search path, without a soname. It is one
# folder below lib/trellick: CPack gives a package ldconfig calls for any
# library whose folder or whose folder's parent is lib.
install(TARGETS mervane LIBRARY DESTINATION lib/trellick/modules)
install(FILES ${package_files}/trellick.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/trellick DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
install(FILES ${package_files}/copyright ${package_files}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME trellick)
# The README's links to docs/ stay good beside it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")

set(CPACK_PACKAGE_NAME trellick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TRELLICK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TRELLICK_PACKAGE_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspect, create and edit Windows shell link files")
set(CPACK_PACKAGE_DESCRIPTION "trellick dumps Windows shell link files (.lnk) field by field, as
their bytes hold them and as the shell link object reports them, creates links
from command-line options and removes extra data blocks from them. The package
also holds mervane.so, the CD-ROM file system management module.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Binaries stripped; the libraries that they need (mervane.so needs the C
# library) are declared. CPack's debug symbol package is left out: this CPack
# (3.25) writes its md5sums with the staging folder's absolute paths.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Inspect names the maker of a tracker's MAC address from the IEEE registry
# that ieee-data installs; without it the vendor is null.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ieee-data)
# A cross build's package is for its target's Debian architecture, not the
# build machine's.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${TRELLICK_TARGET} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Two builds of one commit give the same package: every file's time in it is
# the date of the changelog's first entry, unless the builder sets
# SOURCE_DATE_EPOCH itself.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CPACK_TRELLICK_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" release_date "${trailer}")
  execute_process(COMMAND date -d "${release_date}" +%s OUTPUT_VARIABLE CPACK_TRELLICK_SOURCE_DATE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/cpack-options.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
