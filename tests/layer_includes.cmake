# Fails when a source file includes a header of a layer above its own, or
# a system header outside the os_ files of the bottom layer.
#   cmake -DSOURCE_DIR=<src folder> -P layer_includes.cmake
# Each folder, bottom first, with the header folders its files may include.
set(allowed_driver/io "driver/io/")
set(allowed_analysis "driver/io/;analysis/")
set(allowed_expand "driver/io/;analysis/;expand/")
# The driver's own files may use every layer but the checker above it.
set(allowed_driver "driver/;analysis/;expand/")
set(allowed_lint "driver/;analysis/;expand/;lint/")

set(faults "")
foreach(layer driver/io analysis expand driver lint)
  if(layer STREQUAL "driver")
    # The driver's folder holds the bottom layer's folder; only its own files.
    file(GLOB files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  else()
    file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  endif()
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*$" "\\1" header "${line}")
      set(permitted FALSE)
      foreach(prefix IN LISTS allowed_${layer})
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(permitted TRUE)
        endif()
      endforeach()
      if(NOT permitted)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        list(APPEND faults "src/${shown} includes ${header}, above its layer")
      endif()
    endforeach()
    # The system itself is reached only through the os_ files of the
    # bottom layer.
    get_filename_component(file_name ${file} NAME)
    if(NOT file_name MATCHES "^os_.*\\.cpp$")
      file(STRINGS ${file} system_includes
           REGEX "^#include <(unistd|fcntl|poll|signal|csignal|dirent|sys/[a-z_]+)\\.?h?>")
      foreach(line IN LISTS system_includes)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        list(APPEND faults "src/${shown}: ${line}, outside the os_ files")
      endforeach()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "every include stays within its layer or below, and the system behind the os_ files")
