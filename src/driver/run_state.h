// One run of varno over one source: everything it reads, writes and keeps,
// in one object that the driver hands to every routine that uses it.  A new
// run starts at zero and empty, with standard error attached; whoever starts
// it attaches the source and the output.  Nothing outlives it, so a process
// that carries out many runs (the tests, the fuzzer, varnolint) makes a new
// one for each.
//
// What each layer keeps of it:
//   reader        io        the source, its read block and the current line
//   output        io        NAME.ASM's sink
//   report        io        standard error's sink, line_number, error_count
//   blocks        expand    the open blocks and the label numbers
//   names         driver    NAME.A and NAME.ASM
//
// The few globals the program keeps are listed in doc/HACKING.md ("The
// state of a run"), each with the reason it cannot live here.
#pragma once

#include "driver/file_names.h"
#include "io/line_reader.h"
#include "expand/expand_line.h"

struct run_state : expansion_state {
    // Not value-initialised: the blocks of the reader and the sinks are
    // large and written before they are read.
    run_state() {}

    line_reader reader;
    file_names names;
    bool read_fault_reported = false; // "Can't read NAME.A" is said once

};
