# Builds the Windows zip of the build in BUILD_DIR and checks it: its name;
# that it holds the two programs, the README, the manual pages as text and
# the example, in one folder; that the programs need no DLL but the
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

file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
run_or_fail("unpacking" ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/unpacked ${CMAKE_COMMAND} -E tar xf ${zip})
file(GLOB_RECURSE entries RELATIVE ${WORK_DIR}/unpacked LIST_DIRECTORIES false ${WORK_DIR}/unpacked/*)
list(SORT entries)
set(expected README.md examples/classify.A varno.exe varno.txt varnolint.exe varnolint.txt)
list(TRANSFORM expected PREPEND ${folder}/)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "the zip holds\n  ${entries}\nnot\n  ${expected}")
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
