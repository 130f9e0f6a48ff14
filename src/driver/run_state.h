// Every piece of state a run keeps, in one place.  All of it is global,
// lives from the start of the process to its end and starts at zero or
// empty.  A process that carries out many runs (the tests, the fuzzer)
// calls reset_run_state() before each one and attaches its own source and
// sinks.
//
// bottom layer, src/io
//   line_start, line_length,  line_reader.h   written by read_line (the line
//   line_buffer                               stays in the read block unless it
//                                             needs a copy), shortened by
//                                             split_label; reset_line_reader
//   source_file               line_reader.h   set by attach_source(_bytes),
//                                             read by read_line; reset_line_reader
//   line_number               diagnostics.h   counted by the line loop, printed
//                                             by report_error; reset_diagnostics
//   error_count               diagnostics.h   counted by every report, read by
//                                             exit_status; reset_diagnostics
//   output_file,              text_sink.h     set by attach_sink / capture_sink
//   standard_error                            (main, the tests); whoever starts
//                                             a run attaches them, no reset
//   the temporary output      os_temporary_   private: its folder and name, set
//                             file.cpp        by os_create_temporary (main),
//                                             cleared when installed or removed
//   the clean-up on signals   os_signals.cpp  private, set once by main
// analysis, src/analysis
//   indent_text,              classify_line.h written by classify_line (pieces
//   condition_text,                           of the line it was given), read by
//   condition_code                            expand_line; reset_line_texts
// expansion, src/expand
//   block_depth,              block_stack.h   written by push_block, pop_block
//   label_counter,                            and new_label_number, read by
//   the block stack,                          expand_line; reset_block_stack
//   the latest label number                   (private: its text, counted on)
//   jump mnemonic texts       jump_mnemonics  private, overwritten by every call
// driver, src/driver
//   source_name, output_name  file_names.h    formed once by main from the
//                                             command line; no reset
#pragma once

// Puts every counter, buffer and table above back to its state at the start
// of a run.
void reset_run_state();
