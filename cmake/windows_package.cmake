# The Windows build's install rules and its package, one folder that a user
# unpacks anywhere and puts on PATH:
#   cd build/windows && cpack -G ZIP      # varno-<version>-win64.zip
# holding varno.exe, varnolint.exe, README-Windows.txt (the Windows road,
# first), README.md, the manual pages rendered as ASCII text (varno.txt,
# varnolint.txt), LICENSE, THIRD-PARTY.md and the example; every text file
# with CR LF line ends, and a byte order mark where it is not plain ASCII,
# so that Notepad and `type` in a console show it right.  SHA256SUMS goes
# beside the zip.  The test windows.package.zip builds it and looks inside.
find_program(VARNO_GROFF groff REQUIRED)
set(windows_texts "")
foreach(page varno varnolint)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${VARNO_GROFF} -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/doc/${page}.1 -DTEXT=${text}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/render_manual_page.cmake
    DEPENDS doc/${page}.1 cmake/render_manual_page.cmake
    COMMENT "Rendering the manual page ${page}.1 as text")
  list(APPEND windows_texts ${text})
endforeach()

configure_file(packaging/windows/README-Windows.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README-Windows.in @ONLY)
set(windows_folder ${CMAKE_CURRENT_BINARY_DIR}/windows_text)
# SOURCE as Windows text in the build folder, at NAME there.
function(windows_text source name)
  set(text ${windows_folder}/${name})
  add_custom_command(OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DTEXT=${text} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows_text.cmake
    DEPENDS ${source} cmake/windows_text.cmake
    COMMENT "Writing ${name} with CR LF line ends")
  set(windows_texts ${windows_texts} ${text} PARENT_SCOPE)
endfunction()
windows_text(${CMAKE_CURRENT_BINARY_DIR}/README-Windows.in README-Windows.txt)
foreach(file README.md LICENSE THIRD-PARTY.md)
  windows_text(${CMAKE_CURRENT_SOURCE_DIR}/${file} ${file})
endforeach()
windows_text(${CMAKE_CURRENT_SOURCE_DIR}/examples/classify.A examples/classify.A)
add_custom_target(varno_windows_texts ALL DEPENDS ${windows_texts})

install(TARGETS varno varnolint RUNTIME DESTINATION .)
list(FILTER windows_texts EXCLUDE REGEX "/examples/")
install(FILES ${windows_texts} DESTINATION .)
install(FILES ${windows_folder}/examples/classify.A DESTINATION examples)

if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME varno)
  set(CPACK_PACKAGE_VENDOR "VARNO authors")
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_STRIP_FILES ON)
  # SHA256SUMS beside the zip.
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_checksums.cmake)
  include(CPack)
endif()
