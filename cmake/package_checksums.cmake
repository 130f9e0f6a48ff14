# Run by cpack after it has made a package (CPACK_POST_BUILD_SCRIPTS): writes
# SHA256SUMS beside the packages, in the form `sha256sum -c` reads, with a
# line for each package just made and the lines of earlier packages there
# that still exist, so that the Debian package and the source release made
# into one folder are listed together.
cmake_minimum_required(VERSION 3.24)
set(sums_file ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS)
set(made "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  list(APPEND made ${name})
endforeach()

set(lines "")
if(EXISTS ${sums_file})
  file(STRINGS ${sums_file} earlier)
  foreach(line IN LISTS earlier)
    if(line MATCHES "^[0-9a-f]+  (.+)$" AND NOT CMAKE_MATCH_1 IN_LIST made
       AND EXISTS ${CPACK_PACKAGE_DIRECTORY}/${CMAKE_MATCH_1})
      list(APPEND lines "${line}")
    endif()
  endforeach()
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 ${package} sum)
  get_filename_component(name ${package} NAME)
  list(APPEND lines "${sum}  ${name}")
endforeach()
list(SORT lines)
list(JOIN lines "\n" text)
file(WRITE ${sums_file} "${text}\n")
