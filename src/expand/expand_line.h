// Directive expansion: a line that is no directive is written unchanged; a
// directive line is written as a comment and followed by the labels,
// condition instructions and jumps that carry it out.
#pragma once

#include <string_view>

#include "analysis/classify_line.h"
#include "io/diagnostics.h"
#include "io/text_sink.h"
#include "expand/block_stack.h"

// What the expansion of a run works on and keeps from line to line.  The
// run (driver/run_state.h) is one of these with its reader and file names.
struct expansion_state {
    text_sink output;
    diagnostics report;
    block_stack blocks;
};

// Writes the line, expanded when it is a directive, and puts what
// classify_line made of it in `directive` (filled in place: the line loop
// keeps it in the step it hands on, so no copy is made).
void expand_line(expansion_state& state, std::string_view line, directive_line& directive);
