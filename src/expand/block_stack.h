// The stack of open blocks and the label numbers.  Level 1 is the outermost
// open block, level `depth()` the innermost (the top).  Nesting has no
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

// One run's blocks; a new stack has none open and has taken no number.
class block_stack {
public:
    block_stack();

    std::int64_t depth() const { return depth_; }
    // The count of label numbers taken so far, which is the last one taken.
    std::int64_t labels_taken() const { return latest_label_.value; }

    block& at(std::int64_t level) { return levels_[static_cast<std::size_t>(level)]; }
    const block& at(std::int64_t level) const { return levels_[static_cast<std::size_t>(level)]; }
    block& top() { return at(depth_); }
    bool top_is(directive_kind kind) const { return at(depth_).block_kind == kind; }

    // Pushes a block of the given kind under a new label number and returns
    // it (the top, until the next push).
    block& push(directive_kind kind);
    void pop() { --depth_; }

    // The next label number; what it returns holds until the next call.
    const label_number& new_label_number();

    // The level of the innermost open loop, past if-blocks; -1 when none is
    // open.
    std::int64_t innermost_loop() const { return at(depth_).loop_level; }

private:
    std::int64_t depth_ = 0;
    // The number taken last, from which the next is counted on.
    label_number latest_label_;
    // Entry 0 stands below the outermost block, so that a level is its own
    // index and the top can be read at any depth: it is of no kind and has
    // no loop below it.
    std::vector<block> levels_;
};
