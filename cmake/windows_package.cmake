# The Windows build's install rules and its package, one folder that a user
# unpacks anywhere and puts on PATH:
#   cd build/windows && cpack -G ZIP      # varno-<version>-win64.zip
# holding varno.exe, varnolint.exe, README.md, the manual pages rendered as
# text (varno.txt, varnolint.txt, with CR LF line ends for any editor) and
# the example.  The test windows.package.zip builds it and looks inside.
find_program(VARNO_GROFF groff REQUIRED)
set(manual_texts "")
foreach(page varno varnolint)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${VARNO_GROFF} -DPAGE=${CMAKE_CURRENT_SOURCE_DIR}/doc/${page}.1 -DTEXT=${text}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/render_manual_page.cmake
    DEPENDS doc/${page}.1 cmake/render_manual_page.cmake
    COMMENT "Rendering the manual page ${page}.1 as text")
  list(APPEND manual_texts ${text})
endforeach()
add_custom_target(varno_manual_texts ALL DEPENDS ${manual_texts})

install(TARGETS varno varnolint RUNTIME DESTINATION .)
install(FILES README.md ${manual_texts} DESTINATION .)
install(FILES examples/classify.A DESTINATION examples)

if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME varno)
  set(CPACK_PACKAGE_VENDOR "VARNO developers")
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
