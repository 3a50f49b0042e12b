# Writes the C++ table of AppIDs and application names from the TSV file
# INPUT to OUTPUT. Lines starting with # are comments; every other line must be
# 16 lower-case hexadecimal digits, a tab and a name, or the build stops. The
# text is handled as a whole, never split into a CMake list, so that a
# semicolon or a bracket in a name stays as it is, and the table is those
# lines as one raw string: a table without pointers, which the program need
# not relocate when it starts.
#   cmake -DINPUT=appids.tsv -DOUTPUT=appidtable.cpp -P appid-table.cmake
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
if(NOT text MATCHES "\n$")
  string(APPEND text "\n")
endif()
string(REGEX REPLACE "^#[^\n]*\n" "" text "${text}")
string(REGEX REPLACE "\n#[^\n]*" "" text "${text}")
if(text MATCHES "\\)appid\"")
  message(FATAL_ERROR "${INPUT}: a name holds the table's string delimiter")
endif()
set(hex "[0-9a-f]")
set(id "${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}")
string(REGEX REPLACE "${id}\t[^\t\n]+\n" "" left "${text}")
if(NOT left STREQUAL "")
  string(REGEX MATCH "[^\n]*" first "${left}")
  message(FATAL_ERROR "${INPUT}: not an AppID, a tab and a name: ${first}")
endif()
get_filename_component(source ${INPUT} NAME)
file(WRITE ${OUTPUT}.new "// Generated from ${source} by cmake/appid-table.cmake; not to be edited.

#include \"appidtable.h\"

namespace linkformat {

const char AppIdLines[] = R\"appid(${text})appid\";
const std::size_t AppIdLinesSize = sizeof AppIdLines - 1;

}  // namespace linkformat
")
# Rewritten only when it changed, so that nothing is rebuilt for nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
