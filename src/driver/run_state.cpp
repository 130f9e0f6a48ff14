/*
 * Puts the line reader, diagnostics, line texts and block stack back in turn.
 */
#include "driver/run_state.h"

#include "analysis/classify_line.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "expand/block_stack.h"

void reset_run_state()
{
    reset_line_reader();
    reset_diagnostics();
    reset_line_texts();
    reset_block_stack();
}
