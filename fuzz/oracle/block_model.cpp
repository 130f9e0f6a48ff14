/*
 * Keeps the open blocks as a stack, innermost last, to judge whether a directive fits and to find
 * the loop it acts on.
 */
#include "block_model.h"

#include <algorithm>

#include "violation.h"

namespace {

bool is_loop(const modelled_block& block)
{
    return block.kind == modelled_kind::loop_open;
}

} // namespace

bool block_model::fits(modelled_kind kind) const
{
    switch (kind) {
    case modelled_kind::elseif:
    case modelled_kind::else_branch:
    case modelled_kind::endif: return top_is(modelled_kind::if_open);
    case modelled_kind::loop_close: return top_is(modelled_kind::loop_open);
    case modelled_kind::loop_break:
    case modelled_kind::loop_continue: return std::any_of(open_.begin(), open_.end(), is_loop);
    default: return true;
    }
}

modelled_block& block_model::open(modelled_kind kind)
{
    std::int64_t number = next_number();
    // Both labels start equal, 1 and 1 for a first block; the returned reference holds only until
    // the stack next changes.
    open_.push_back({kind, number, number});
    return open_.back();
}

const modelled_block& block_model::innermost_loop() const
{
    // Searching from the back passes over if-blocks nested inside the loop.
    auto loop = std::find_if(open_.rbegin(), open_.rend(), is_loop);
    require(loop != open_.rend(), "the model looked for a loop where none is open");
    return *loop;
}
