// The block pass: varno's road for the lines that lie whole in the read
// block.  It marks a stretch of the block at once (io/line_marks.h), copies
// each run of lines that hold neither a label nor a directive to the output
// in one go, counted together, and hands every flagged line on to be
// processed as the careful road would.
#pragma once

#include "driver/line_loop.h"
#include "driver/run_state.h"

// Takes the whole lines of the stretch ahead, up to the first it leaves to
// the careful road (one with a carriage return or a Control-Z, one longer
// than a read may take, one that does not end in the stretch); false when it
// took none.  `done` is where each flagged line's step is kept while it is
// processed.
bool take_lines_by_block(run_state& run, line_done& done);
