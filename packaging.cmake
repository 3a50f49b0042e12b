# What `cmake --install` places, and the Debian package that holds the same files.
include(GNUInstallDirs)

install(TARGETS trellick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# mervane is a module that its callers load by name, so it has no soname link.
install(TARGETS mervane LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES docs/trellick.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/trellick DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
# The README's links to docs/ stay good beside it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")

set(CPACK_PACKAGE_NAME trellick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "trellick developers <trellick@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspect, create and edit Windows shell link files")
set(CPACK_PACKAGE_DESCRIPTION "trellick dumps Windows shell link files (.lnk) field by field, as
their bytes hold them and as the shell link object reports them, creates links
from command-line options and removes extra data blocks from them. The package
also holds mervane.so, the CD-ROM file system management module.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
