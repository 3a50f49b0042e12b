# Links a program statically, position-independent where the C library has the
# start files for it (Debian's for s390x has none: a plain static program
# there). Start-up is most of the cost of a short run, and a static binary
# skips the dynamic loader's work (packaging/lintian-overrides has the
# figures). Its relative relocations are packed (DT_RELR) where the linker
# packs them: the table that the start-up reads and applies shrinks from some
# 24 bytes a relocation to a few bits. The flags go with the libraries, after
# the -pie that the position-independent build adds, which would otherwise
# win. The sanitizer builds keep dynamic linking, which their runtimes need.
include(CheckCXXSourceCompiles)

function(trellick_link_static_program target)
  if(TRELLICK_SANITIZE OR TRELLICK_FUZZ)
    return()
  endif()
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("int main() { return 0; }" TRELLICK_HAVE_STATIC_PIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
  # A linker that does not pack them for this machine says that it ignores the flag.
  check_cxx_source_compiles("int main() { return 0; }" TRELLICK_HAVE_PACKED_RELOCATIONS
                            FAIL_REGEX "pack-relative-relocs ignored")
  if(TRELLICK_HAVE_PACKED_RELOCATIONS)
    target_link_libraries(${target} PRIVATE -static-pie -Wl,-z,pack-relative-relocs)
  elseif(TRELLICK_HAVE_STATIC_PIE)
    target_link_libraries(${target} PRIVATE -static-pie)
  else()
    target_link_libraries(${target} PRIVATE -static)
  endif()
endfunction()
