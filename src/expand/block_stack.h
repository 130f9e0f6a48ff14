// The stack of open blocks and the label numbers.  Level 1 is the outermost
// open block, level `block_depth` the innermost (the top).  Nesting has no
// fixed limit.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/directive_kind.h"
#include "io/decimal.h"

// A label number with its decimal text.  Each number is written two to four
// times (its jumps and its definitions), so its text is made once, when the
// number is taken.
struct label_number {
    std::int64_t value = 0;
    decimal_text text {0};
};

struct block {
    directive_kind block_kind;  // DIR_IF or DIR_LOOP_OPEN
    label_number branch_label;  // if-block: its current branch's _f label; loop: its own number (_b and _f)
    label_number end_label;     // if-block: the chain's _e label; unused for a loop
    std::int64_t loop_level;    // the innermost loop at or below this level, or -1
};

extern std::int64_t block_depth;
extern std::int64_t label_counter;

block& block_at(std::int64_t level);
block& top_block();
bool top_is(directive_kind kind);

// Pushes a block of the given kind under a new label number and returns it
// (the top, until the next push).
block& push_block(directive_kind kind);
void pop_block();

// The next label number; what it returns holds until the next call.
const label_number& new_label_number();

// The level of the innermost open loop, past if-blocks; -1 when none is open.
std::int64_t innermost_loop();

void reset_block_stack();
