# Installs the build in BUILD_DIR into the empty prefix PREFIX, then checks
# that both programs run from PREFIX/bin, that each names a program
# interpreter (the dynamic loader) exactly when STATIC is false, and that MAN
# renders their pages, compressed, from PREFIX/share/man/man1 without
# warnings.

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

# Runs PREFIX/bin/NAME without arguments: it must show its usage on
# standard error and end with the given status.
function(check_usage name expected_status usage_start)
  set(program ${PREFIX}/bin/${name})
  if(NOT EXISTS ${program})
    message(FATAL_ERROR "no ${program} after the install")
  endif()
  execute_process(COMMAND ${program} RESULT_VARIABLE status ERROR_VARIABLE usage)
  if(NOT status EQUAL expected_status OR NOT usage MATCHES "^${usage_start}")
    message(FATAL_ERROR "the installed ${name} does not show its usage (status ${status}): ${usage}")
  endif()

  # A dynamically linked executable carries the path of its loader.
  file(STRINGS ${program} loader REGEX "^/lib[^ ]*/ld-linux")
  if(STATIC AND loader)
    message(FATAL_ERROR "the installed ${name} is not statically linked: it names ${loader}")
  elseif(NOT STATIC AND NOT loader)
    message(FATAL_ERROR "the installed ${name} names no dynamic loader, yet the build links it dynamically")
  endif()
endfunction()

check_usage(varno 0 "VARNO \\[file\\]")

# Renders PREFIX/share/man/man1/NAME.1.gz and fails on a warning, a missing
# section or a NAME line that does not match.
function(check_page name name_line)
  set(page ${PREFIX}/share/man/man1/${name}.1.gz)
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
    message(FATAL_ERROR "${page} renders with warnings:\n${warnings}")
  endif()
  foreach(section IN LISTS ARGN)
    if(NOT rendered MATCHES "\n${section}\n")
      message(FATAL_ERROR "the rendered ${page} has no ${section} section:\n${rendered}")
    endif()
  endforeach()
  if(NOT rendered MATCHES "${name_line}")
    message(FATAL_ERROR "the rendered ${page} does not name the program:\n${rendered}")
  endif()
  set(rendered_page "${rendered}" PARENT_SCOPE)
endfunction()

# The SEE ALSO section of the page check_page rendered last names each page
# given, so the two pages lead to each other and to the assemblers.
function(check_see_also name)
  string(FIND "${rendered_page}" "\nSEE ALSO\n" start)
  string(SUBSTRING "${rendered_page}" ${start} -1 see_also)
  foreach(reference IN LISTS ARGN)
    string(FIND "${see_also}" "${reference}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "the SEE ALSO of ${name}.1 does not name ${reference}:\n${see_also}")
    endif()
  endforeach()
endfunction()

check_page(varno "varno +- +expand +structured"
  NAME SYNOPSIS DESCRIPTION "CONDITION CODES" DIAGNOSTICS "EXIT STATUS" FILES "CHECKING A SOURCE" COPYRIGHT "SEE ALSO")
check_see_also(varno "varnolint(1)" "nasm(1)" "yasm(1)" "fasm(1)")

# The checker beside it: without a name it shows its usage and fails.
check_usage(varnolint 2 "usage: varnolint NAME")
check_page(varnolint "varnolint +- +find +the +silent +traps"
  NAME SYNOPSIS DESCRIPTION FINDINGS "MAPPING ASSEMBLER MESSAGES" "EXIT STATUS" COPYRIGHT "SEE ALSO")
check_see_also(varnolint "varno(1)" "nasm(1)" "yasm(1)" "fasm(1)")
