# A build for another Debian architecture with Debian's cross compiler for
# TRELLICK_TARGET (its GNU triplet), whose programs and tests run under
# qemu-user's TRELLICK_QEMU. Included by the toolchain file of each target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TRELLICK_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${TRELLICK_TARGET}-g++)

# Libraries and headers of the target only; programs (lnkinfo, strace) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TRELLICK_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs, and the tests run the program, through the
# emulator. -L finds the target's dynamic loader; the library path keeps that
# loader on the C library of its own build, which the host's loader cache
# would otherwise replace by the host's 32-bit one (libc6-i386), a mix that
# hangs in fork.
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRELLICK_QEMU} -L /usr/${TRELLICK_TARGET}
    -E LD_LIBRARY_PATH=/usr/${TRELLICK_TARGET}/lib)
