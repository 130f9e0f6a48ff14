# Runs varnolint on every source in FILES ("|" between them), each in its own
# folder under its base name, and fails on any finding or on a status other
# than 0.
#   cmake -DVARNOLINT=<program> -DFILES=<a.A|b.A> -P silent_check.cmake
string(REPLACE "|" ";" files "${FILES}")
set(faults "")
set(checked 0)
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  get_filename_component(name ${file} NAME_WLE)
  execute_process(COMMAND ${VARNOLINT} ${name} WORKING_DIRECTORY ${folder}
    RESULT_VARIABLE status OUTPUT_VARIABLE found ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT found STREQUAL "" OR NOT errors STREQUAL "")
    list(APPEND faults "${file} (status ${status}):\n${found}${errors}")
  endif()
  math(EXPR checked "${checked} + 1")
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no source to check")
endif()
if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "${checked} sources, no finding")
