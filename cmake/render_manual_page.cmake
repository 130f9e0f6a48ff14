# A manual page as plain text: no overstriking, no terminal escapes, lines
# ending in CR LF.  Takes GROFF, PAGE and TEXT.
cmake_minimum_required(VERSION 3.24)
execute_process(COMMAND ${GROFF} -man -Tutf8 -P-c -P-b -P-o -P-u ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
