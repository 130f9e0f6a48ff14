# A text file as Windows' own tools show it right: lines ending in CR LF, and
# a UTF-8 byte order mark before any text that is not plain ASCII.
# Takes SOURCE and TEXT.
cmake_minimum_required(VERSION 3.24)
file(READ ${SOURCE} hex HEX)
# Any byte from 80 up: the hexadecimal digits a blank before each byte, so
# that a match is always at a byte's place.
string(REGEX REPLACE "(..)" " \\1" bytes "${hex}")
string(REGEX MATCH " [89a-f]" beyond_ascii "${bytes}")
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(beyond_ascii)
  string(ASCII 239 187 191 bom)
  set(text "${bom}${text}")
endif()
file(WRITE ${TEXT} "${text}")
