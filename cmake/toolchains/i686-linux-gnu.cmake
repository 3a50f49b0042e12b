# 32-bit x86, under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TRELLICK_TARGET i686-linux-gnu)
set(TRELLICK_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
