# Builds the Windows zip of the build in BUILD_DIR and checks it: its name
# and SHA256SUMS beside it; that it holds the two programs, the READMEs, the
# manual pages as text, the licence files and the example, in one folder;
# that every text file there has CR LF line ends and is ASCII, or UTF-8 that
# starts with a byte order mark; that README-Windows.txt starts with the
# Windows road and leads to README.md; that the programs need no DLL but the
# system's own (no C++ library, libgcc or winpthread beside them); and that
# the packaged varno.exe, run under WINE, does with the example what the
# built one does.
# Takes BUILD_DIR, WORK_DIR, VERSION, CPACK, OBJDUMP, WINE, VARNO and EXAMPLE.
cmake_minimum_required(VERSION 3.24)

include(${CMAKE_CURRENT_LIST_DIR}/../run_or_fail.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run_or_fail("cpack -G ZIP" ${CPACK} -G ZIP --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/out)
set(folder varno-${VERSION}-win64)
set(zip ${WORK_DIR}/out/${folder}.zip)
if(NOT EXISTS ${zip})
  file(GLOB made ${WORK_DIR}/out/*)
  message(FATAL_ERROR "no ${folder}.zip; cpack made: ${made}")
endif()

file(STRINGS ${WORK_DIR}/out/SHA256SUMS sums)
file(SHA256 ${zip} zip_sum)
if(NOT "${zip_sum}  ${folder}.zip" IN_LIST sums)
  message(FATAL_ERROR "SHA256SUMS beside the zip does not give its sum ${zip_sum}: ${sums}")
endif()

file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
run_or_fail("unpacking" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/unpacked ${CMAKE_COMMAND} -E tar xf ${zip})
file(GLOB_RECURSE entries RELATIVE ${WORK_DIR}/unpacked LIST_DIRECTORIES false ${WORK_DIR}/unpacked/*)
list(SORT entries)
set(texts LICENSE README-Windows.txt README.md THIRD-PARTY.md examples/classify.A varno.txt varnolint.txt)
set(expected ${texts} varno.exe varnolint.exe)
list(TRANSFORM expected PREPEND ${folder}/)
list(SORT expected)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "the zip holds\n  ${entries}\nnot\n  ${expected}")
endif()

# Each text file's bytes, as hexadecimal digits with a blank after each
# byte, so that a match is always at a byte's place.
foreach(text IN LISTS texts)
  file(READ ${WORK_DIR}/unpacked/${folder}/${text} hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  set(bytes " ${bytes}")
  string(REPLACE "0d 0a " "" without_line_ends "${bytes}")
  if(without_line_ends MATCHES " 0[ad] " OR NOT bytes MATCHES " 0d 0a $")
    message(FATAL_ERROR "${text} in the zip has a line end other than CR LF, or none at its end")
  endif()
  if(bytes MATCHES " [89a-f]. " AND NOT bytes MATCHES "^ ef bb bf ")
    message(FATAL_ERROR "${text} in the zip is not ASCII, and has no UTF-8 byte order mark")
  endif()
endforeach()

# README-Windows.txt: the Windows road first, then the way to the rest.
file(STRINGS ${WORK_DIR}/unpacked/${folder}/README-Windows.txt first_lines LIMIT_COUNT 20)
string(JOIN "\n" first_lines ${first_lines})
file(READ ${WORK_DIR}/unpacked/${folder}/README-Windows.txt readme_windows)
if(NOT first_lines MATCHES "PATH" OR NOT readme_windows MATCHES "README\\.md" OR NOT readme_windows MATCHES "LICENSE")
  message(FATAL_ERROR "README-Windows.txt does not start with the Windows road and lead to README.md and LICENSE:\n${first_lines}")
endif()

# The system's own DLLs, which every Windows has.
set(system_dlls ADVAPI32.dll bcrypt.dll KERNEL32.dll msvcrt.dll)
foreach(program varno varnolint)
  run_or_fail("objdump -p ${program}.exe" ${OBJDUMP} -p ${WORK_DIR}/unpacked/${folder}/${program}.exe)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${run_output}")
  list(TRANSFORM imports REPLACE "DLL Name: " "")
  list(REMOVE_DUPLICATES imports)
  message(STATUS "${program}.exe needs ${imports}")
  foreach(dll IN LISTS imports)
    if(NOT dll IN_LIST system_dlls)
      message(FATAL_ERROR "${program}.exe needs ${dll}, which is no system DLL")
    endif()
  endforeach()
  if(NOT "KERNEL32.dll" IN_LIST imports)
    message(FATAL_ERROR "no imports read from ${program}.exe:\n${run_output}")
  endif()
endforeach()

# Read as hexadecimal digits: a plain read drops carriage returns.
file(READ ${WORK_DIR}/unpacked/${folder}/varno.txt page HEX)
string(FIND "${page}" "0d0a" first_line_end)
string(REGEX MATCH "^([0-9a-f][0-9a-f])*08" overstruck "${page}")
if(NOT page MATCHES "^5641524e4f283129" OR first_line_end EQUAL -1 OR overstruck)
  message(FATAL_ERROR "varno.txt is no plain rendering of the manual page")
endif()

foreach(build packaged built)
  file(MAKE_DIRECTORY ${WORK_DIR}/${build})
  configure_file(${EXAMPLE} ${WORK_DIR}/${build}/classify.A COPYONLY)
endforeach()
run_or_fail("the packaged varno.exe" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/packaged
            ${WINE} ${WORK_DIR}/unpacked/${folder}/varno.exe classify)
run_or_fail("the built varno.exe" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/built ${WINE} ${VARNO} classify)
file(READ ${WORK_DIR}/packaged/classify.ASM packaged_output)
file(READ ${WORK_DIR}/built/classify.ASM built_output)
if(NOT packaged_output STREQUAL built_output OR packaged_output STREQUAL "")
  message(FATAL_ERROR "the packaged varno.exe writes another classify.ASM than the built one")
endif()
