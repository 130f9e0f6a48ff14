# Builds the Debian package of the build in BUILD_DIR and checks it: its
# control fields; that it holds exactly the files the install rules install,
# under /usr (the rules are read through a staging install, so a command
# added later is covered as it is); a compressed manual page for every
# command; the copyright file with the licence of LICENSE; and that
# the packaged varno, unpacked into a scratch root, does with the example
# what the built one does.
# Takes BUILD_DIR, SOURCE_DIR, WORK_DIR, VARNO, VERSION, CPACK and DPKG_DEB;
# leaves the package in WORK_DIR/out for the checks that take it from there.
cmake_minimum_required(VERSION 3.24)

include(${CMAKE_CURRENT_LIST_DIR}/../run_or_fail.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

run_or_fail("cpack -G DEB" ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/out)
file(GLOB packages ${WORK_DIR}/out/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} .deb files, not one: ${packages}")
endif()
message(STATUS "package: ${packages}")

# The control fields.
foreach(field Package Version Maintainer Description Section Priority Recommends)
  run_or_fail("dpkg-deb -f ${field}" ${DPKG_DEB} -f ${packages} ${field})
  string(STRIP "${run_output}" ${field})
endforeach()
if(NOT Package STREQUAL "varno" OR NOT Version STREQUAL "${VERSION}")
  message(FATAL_ERROR "the package is ${Package} ${Version}, not varno ${VERSION}")
endif()
if(NOT Maintainer MATCHES "^VARNO [^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "the maintainer field should name the project and an address: ${Maintainer}")
endif()
if(NOT Section STREQUAL "devel" OR NOT Priority STREQUAL "optional" OR NOT Recommends STREQUAL "nasm | yasm | fasm")
  message(FATAL_ERROR "Section '${Section}', Priority '${Priority}', Recommends '${Recommends}', "
                      "not devel, optional and any of the three assemblers")
endif()
if(NOT Description MATCHES "^[^\n]+\n [^\n]+")
  message(FATAL_ERROR "the description has no summary line and paragraph:\n${Description}")
endif()

# What the install rules install, as paths in the package.
run_or_fail("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/staging)
file(GLOB_RECURSE staged RELATIVE ${WORK_DIR}/staging LIST_DIRECTORIES false ${WORK_DIR}/staging/*)
list(TRANSFORM staged PREPEND "usr/")
list(SORT staged)

# What the package holds, from its listing: every entry but the folders.
run_or_fail("dpkg-deb -c" ${DPKG_DEB} -c ${packages})
string(REPLACE "\n" ";" listing "${run_output}")
set(packaged "")
foreach(line IN LISTS listing)
  if(line MATCHES "^[^ ]+ +[^ ]+ +[0-9]+ +[0-9-]+ +[0-9:]+ +\\./(.*[^/])$")
    string(REGEX REPLACE " -> .*$" "" path "${CMAKE_MATCH_1}")
    list(APPEND packaged "${path}")
  endif()
endforeach()
list(SORT packaged)
if(NOT packaged STREQUAL staged)
  message(FATAL_ERROR "the package does not hold what the install rules install under /usr\n"
                      "  package: ${packaged}\n  install: ${staged}")
endif()

# Every command comes with its manual page, compressed.
set(commands "")
foreach(path IN LISTS packaged)
  if(path MATCHES "^usr/bin/([^/]+)$")
    set(command ${CMAKE_MATCH_1})
    list(APPEND commands ${command})
    if(NOT "usr/share/man/man1/${command}.1.gz" IN_LIST packaged)
      message(FATAL_ERROR "the package has ${path} but no usr/share/man/man1/${command}.1.gz")
    endif()
  endif()
endforeach()
if(NOT "varno" IN_LIST commands)
  message(FATAL_ERROR "the package has no usr/bin/varno: ${packaged}")
endif()
message(STATUS "commands: ${commands}")

# The packaged varno, unpacked into a scratch root, on the example.
run_or_fail("dpkg-deb -x" ${DPKG_DEB} -x ${packages} ${WORK_DIR}/root)

# The copyright file in the machine-readable form, with every line of
# LICENSE's terms (the text after its copyright line) in its License field.
file(READ ${WORK_DIR}/root/usr/share/doc/varno/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: [0-9]+ the VARNO authors\nLicense: Expat\n")
  message(FATAL_ERROR "usr/share/doc/varno/copyright is not in the machine-readable form:\n${copyright}")
endif()
file(STRINGS ${SOURCE_DIR}/LICENSE terms REGEX ".")
list(FILTER terms EXCLUDE REGEX "^(MIT License|Copyright )")
foreach(line IN LISTS terms)
  string(FIND "${copyright}" "\n ${line}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "usr/share/doc/varno/copyright lacks the line of LICENSE: ${line}")
  endif()
endforeach()
foreach(which built packaged)
  set(directory ${WORK_DIR}/example_${which})
  file(MAKE_DIRECTORY ${directory})
  file(COPY ${SOURCE_DIR}/examples/classify.A DESTINATION ${directory})
endforeach()
execute_process(COMMAND ${VARNO} classify WORKING_DIRECTORY ${WORK_DIR}/example_built
  RESULT_VARIABLE built_status OUTPUT_VARIABLE built_output ERROR_VARIABLE built_errors)
execute_process(COMMAND ${WORK_DIR}/root/usr/bin/varno classify WORKING_DIRECTORY ${WORK_DIR}/example_packaged
  RESULT_VARIABLE packaged_status OUTPUT_VARIABLE packaged_output ERROR_VARIABLE packaged_errors)
if(NOT packaged_status STREQUAL "0" OR NOT packaged_status STREQUAL built_status)
  message(FATAL_ERROR "the packaged varno ended with status ${packaged_status}, the built one with ${built_status}")
endif()
if(NOT packaged_errors STREQUAL built_errors OR NOT packaged_output STREQUAL built_output)
  message(FATAL_ERROR "the packaged varno wrote other messages than the built one:\n"
                      "packaged: ${packaged_output}${packaged_errors}\nbuilt: ${built_output}${built_errors}")
endif()
file(SHA256 ${WORK_DIR}/example_built/classify.ASM built_hash)
file(SHA256 ${WORK_DIR}/example_packaged/classify.ASM packaged_hash)
if(NOT packaged_hash STREQUAL built_hash)
  message(FATAL_ERROR "the packaged varno wrote another classify.ASM than the built one (see ${WORK_DIR})")
endif()
