// A model of the open blocks and the label numbers, kept from the rules of
// the language: which directives fit, and which number each generated label
// must carry.
#pragma once

#include <cstdint>
#include <vector>

#include "line_model.h"

struct modelled_block {
    modelled_kind kind;        // if_open or loop_open
    std::int64_t false_label;  // if-block: the pending _f; loop: its own number
    std::int64_t end_label;    // if-block: the chain's _e
};

class block_model {
public:
    // The branches and .ENDIF need an if-block on top, a closer a loop on
    // top, .BREAK and .CNTNU a loop anywhere.
    bool fits(modelled_kind kind) const;

    // Opens a block of the kind under the next label number.
    modelled_block& open(modelled_kind kind);
    void close() { open_.pop_back(); }

    modelled_block& top() { return open_.back(); }
    const modelled_block& innermost_loop() const;
    std::int64_t next_number() { return ++last_number_; }
    std::int64_t depth() const { return static_cast<std::int64_t>(open_.size()); }

private:
    bool top_is(modelled_kind kind) const { return !open_.empty() && open_.back().kind == kind; }

    std::vector<modelled_block> open_;
    std::int64_t last_number_ = 0;
};
