# 64-bit big-endian IBM Z, under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TRELLICK_TARGET s390x-linux-gnu)
set(TRELLICK_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
