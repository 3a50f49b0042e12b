# Links a program statically, position-independent where the C library has the
# start files for it (Debian's for s390x has none: a plain static program
# there). Start-up is most of the cost of a short run, and a static binary
# skips the dynamic loader's work (packaging/lintian-overrides has the
# figures). Its relative relocations are packed (DT_RELR) where the linker
# packs them: the table that the start-up reads and applies shrinks from some
# 24 bytes a relocation to a few bits. The flags go with the libraries, after
# the -pie that the position-independent build adds, which would otherwise
# win. The sanitizer builds keep dynamic linking, which their runtimes need.
#
# Where lld links for the machine, it also places the functions that
# cmake/function-order.txt names first and together (tools/function-order
# writes the list: what a Dump and the other verbs run on one link). The
# kernel maps a program's code 16 pages around each page first touched: with
# that code spread over the whole program, a run on one link mapped most of
# it. Ordered, a Dump takes 0.95x the time where the program's pages were
# cached as it was written, and 0.85x where they were read back from disk.
# The segments start on pages of their own, so that the data relocated at
# start spans one page fewer.
include(CheckCXXSourceCompiles)

function(trellick_link_static_program target)
  if(TRELLICK_SANITIZE OR TRELLICK_FUZZ)
    return()
  endif()
  set(order ${PROJECT_SOURCE_DIR}/cmake/function-order.txt)
  set(ordered -fuse-ld=lld -static-pie -Wl,--pack-dyn-relocs=relr -Wl,--symbol-ordering-file=${order}
              -Wl,--no-warn-symbol-ordering -Wl,-z,separate-loadable-segments)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ordered})
  check_cxx_source_compiles("int main() { return 0; }" TRELLICK_HAVE_ORDERED_LINK)
  if(TRELLICK_HAVE_ORDERED_LINK)
    target_link_libraries(${target} PRIVATE ${ordered})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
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
