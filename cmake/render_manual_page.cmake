# A manual page as plain ASCII text, which any console shows as it is: no
# overstriking, no terminal escapes, lines ending in CR LF.  Takes GROFF,
# PAGE and TEXT.
cmake_minimum_required(VERSION 3.24)
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-o -P-u ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
