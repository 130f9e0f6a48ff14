# Installs the build in BUILD_DIR into the empty prefix PREFIX, then checks
# that the program runs from PREFIX/bin, that it names a program interpreter
# (the dynamic loader) exactly when STATIC is false, and that MAN renders the
# page from PREFIX/share/man/man1 without warnings.

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(program ${PREFIX}/bin/varno)
if(NOT EXISTS ${program})
  message(FATAL_ERROR "no ${program} after the install")
endif()
execute_process(COMMAND ${program} RESULT_VARIABLE status ERROR_VARIABLE usage)
if(NOT status EQUAL 0 OR NOT usage MATCHES "^VARNO \\[file\\]")
  message(FATAL_ERROR "the installed varno does not show its usage (status ${status}): ${usage}")
endif()

# A dynamically linked executable carries the path of its loader.
file(STRINGS ${program} loader REGEX "^/lib[^ ]*/ld-linux")
if(STATIC AND loader)
  message(FATAL_ERROR "the installed varno is not statically linked: it names ${loader}")
elseif(NOT STATIC AND NOT loader)
  message(FATAL_ERROR "the installed varno names no dynamic loader, yet the build links it dynamically")
endif()

set(page ${PREFIX}/share/man/man1/varno.1)
if(NOT EXISTS ${page})
  message(FATAL_ERROR "no ${page} after the install")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPAGER=cat PAGER=cat MANWIDTH=80 LC_ALL=C.UTF-8
                        ${MAN} --warnings -l ${page}
  RESULT_VARIABLE status OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${MAN} -l ${page} failed (status ${status}; man-db missing?):\n${warnings}")
endif()
if(NOT warnings STREQUAL "")
  message(FATAL_ERROR "the page renders with warnings:\n${warnings}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION "CONDITION CODES" DIAGNOSTICS "EXIT STATUS" FILES)
  if(NOT rendered MATCHES "\n${section}\n")
    message(FATAL_ERROR "the rendered page has no ${section} section:\n${rendered}")
  endif()
endforeach()
if(NOT rendered MATCHES "varno +- +expand +structured")
  message(FATAL_ERROR "the rendered page does not name the program:\n${rendered}")
endif()
