// The stack of open blocks and the label numbers.  Level 1 is the outermost
// open block, level `block_depth` the innermost (the top).  Nesting has no
// fixed limit.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/directive_kind.h"

struct block {
    directive_kind block_kind;  // DIR_IF or DIR_LOOP_OPEN
    std::int64_t false_label;   // if-block: pending _f label; loop: its own number
    std::int64_t end_label;     // if-block: the chain's _e label; unused for a loop
    std::int64_t loop_level;    // the innermost loop at or below this level, or -1
};

extern std::int64_t block_depth;
extern std::int64_t label_counter;

block& block_at(std::int64_t level);
block& top_block();
bool top_is(directive_kind kind);

// Pushes a block of the given kind under a new label number, which it returns.
std::int64_t push_block(directive_kind kind);
void pop_block();

std::int64_t new_label_number();

// The level of the innermost open loop, past if-blocks; -1 when none is open.
std::int64_t innermost_loop();

void reset_block_stack();
