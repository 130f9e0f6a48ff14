# The files a Debian package wants beside the programs, made in the build
# folder: the manual pages and the changelog compressed with gzip -9n (no
# name, no time stamp, so the same sources give the same bytes), and
# LICENSE, with VARNO_COPYRIGHT, as a machine-readable copyright file.
# Sets varno_manual_pages, varno_changelog and varno_copyright.
set(VARNO_MAINTAINER "VARNO authors <varno@example.org>" CACHE STRING
    "Who answers for the Debian package, as its Maintainer field names them")
find_program(VARNO_GZIP gzip REQUIRED)

# SOURCE compressed into OUTPUT when the build runs.
function(varno_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${VARNO_GZIP} -9n -c ${source} > ${output}
    DEPENDS ${source})
endfunction()

set(varno_debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${varno_debian_dir})
set(varno_manual_pages "")
foreach(page varno varnolint)
  varno_gzip(${CMAKE_CURRENT_SOURCE_DIR}/doc/${page}.1 ${varno_debian_dir}/${page}.1.gz)
  list(APPEND varno_manual_pages ${varno_debian_dir}/${page}.1.gz)
endforeach()

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog.in ${varno_debian_dir}/changelog @ONLY)
set(varno_changelog ${varno_debian_dir}/changelog.gz)
varno_gzip(${varno_debian_dir}/changelog ${varno_changelog})

# The licence's text without its heading and copyright line, each line
# indented by one blank and an empty one written " .", as the format asks.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE licence_lines)
set(VARNO_LICENSE_TEXT "")
set(past_copyright FALSE)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright ")
    set(past_copyright TRUE)
  elseif(past_copyright AND line STREQUAL "")
    string(APPEND VARNO_LICENSE_TEXT " .\n")
  elseif(past_copyright)
    string(APPEND VARNO_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" VARNO_LICENSE_TEXT "${VARNO_LICENSE_TEXT}")
string(REGEX REPLACE "\n$" "" VARNO_LICENSE_TEXT "${VARNO_LICENSE_TEXT}")
set(varno_copyright ${varno_debian_dir}/copyright)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/copyright.in ${varno_copyright} @ONLY)

add_custom_target(varno_debian_files ALL DEPENDS ${varno_manual_pages} ${varno_changelog})
