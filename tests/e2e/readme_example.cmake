# The README's examples must be what VARNO writes: the opening example and
# the worked example each show a source and its whole output, and the
# walk-through of examples/classify.A shows that file as it is and the loop
# exactly as VARNO writes it.  Takes SOURCE_DIR, VARNO and WORK_DIR.

file(READ ${SOURCE_DIR}/README.md readme)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# The text of README.md from the line HEADING on.
function(readme_from heading out)
  string(FIND "${readme}" "\n${heading}\n" start)
  if(start EQUAL -1)
    string(FIND "${readme}" "${heading}\n" start)
    if(NOT start EQUAL 0)
      message(FATAL_ERROR "README.md has no \"${heading}\" line")
    endif()
  endif()
  string(SUBSTRING "${readme}" ${start} -1 rest)
  set(${out} "${rest}" PARENT_SCOPE)
endfunction()

# The contents of the first ```asm block of TEXT, and TEXT after that block.
function(next_asm_block text block_out rest_out)
  string(FIND "${text}" "```asm\n" open)
  if(open EQUAL -1)
    message(FATAL_ERROR "README.md lacks an asm block where one is expected")
  endif()
  math(EXPR open "${open} + 7")
  string(SUBSTRING "${text}" ${open} -1 text)
  string(FIND "${text}" "```" close)
  string(SUBSTRING "${text}" 0 ${close} block)
  math(EXPR close "${close} + 3")
  string(SUBSTRING "${text}" ${close} -1 text)
  set(${block_out} "${block}" PARENT_SCOPE)
  set(${rest_out} "${text}" PARENT_SCOPE)
endfunction()

# What varno NAME writes for SOURCE, its line ends turned into line feeds.
function(varno_output name source out)
  file(WRITE ${WORK_DIR}/${name}.A "${source}")
  execute_process(COMMAND ${VARNO} ${name} WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE status ERROR_VARIABLE shown)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "varno ${name} ended with status ${status}:\n${shown}")
  endif()
  file(READ ${WORK_DIR}/${name}.ASM output)
  string(REPLACE "\r\n" "\n" output "${output}")
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The first two asm blocks after HEADING: a source and its whole output.
function(check_source_and_output heading name)
  readme_from("${heading}" text)
  next_asm_block("${text}" source text)
  next_asm_block("${text}" shown text)
  varno_output(${name} "${source}" output)
  if(NOT output STREQUAL shown)
    message(FATAL_ERROR "under \"${heading}\" README.md shows\n${shown}\nbut varno writes\n${output}")
  endif()
endfunction()

check_source_and_output("# VARNO" opening)
check_source_and_output("### A worked example" worked)

readme_from("### A whole program: examples/classify.A" walk_through)
file(READ ${SOURCE_DIR}/examples/classify.A source)
string(FIND "${walk_through}" "```asm\n${source}```" source_shown)
if(source_shown EQUAL -1)
  message(FATAL_ERROR "README.md does not show examples/classify.A as it is")
endif()

varno_output(classify "${source}" output)
string(FIND "${walk_through}" "```asm\n;\t.LOOP\n" loop_open)
if(loop_open EQUAL -1)
  message(FATAL_ERROR "the walk-through does not show the expanded loop")
endif()
string(SUBSTRING "${walk_through}" ${loop_open} -1 loop_text)
next_asm_block("${loop_text}" loop_shown loop_text)
string(FIND "${output}" "${loop_shown}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the loop in README.md is not what varno writes:\n${output}")
endif()
