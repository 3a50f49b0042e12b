# Read by cpack when it builds a package: the archives' times come from the
# build's release date (see packaging.cmake).
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_TRELLICK_SOURCE_DATE_EPOCH}")
