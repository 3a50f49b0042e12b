# Run after a test program of a cross build is built: lists the program's
# suites of tests through the emulator and writes the ctest file that runs
# each suite in one process. The corpus sweeps are not among them: each is a
# ctest test of its own, as in every build.
#   cmake -D EMULATOR=<command> -D PROGRAM=<test program> -D LABEL=<label> -D OUTPUT=<file> -P suitetests.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} --gtest_list_tests "--gtest_filter=-Corpus*"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} did not list its tests (${result})")
endif()

set(command "")
foreach(word IN LISTS emulator ITEMS ${PROGRAM})
  string(APPEND command " [==[${word}]==]")
endforeach()
set(tests "")
# The parameters that the listing shows may hold brackets and semicolons,
# which a CMake list would take for its own; a suite's name holds neither.
string(REGEX REPLACE "[][;]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot, then perhaps a comment on its type
  # parameter; its tests follow, indented.
  if(line MATCHES "^([^ ]+)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND tests "add_test([==[${suite}]==]${command} [==[--gtest_filter=${suite}.*]==])\n"
                        "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${LABEL}]==])\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${tests}")
