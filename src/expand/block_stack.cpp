#include "expand/block_stack.h"

std::int64_t block_depth;
std::int64_t label_counter;

// Entry 0 is never used, so a level is its own index.
static std::vector<block> block_stack(1);

block& block_at(std::int64_t level)
{
    return block_stack[static_cast<std::size_t>(level)];
}

block& top_block()
{
    return block_at(block_depth);
}

bool top_is(directive_kind kind)
{
    return block_depth > 0 && top_block().block_kind == kind;
}

std::int64_t new_label_number()
{
    return ++label_counter;
}

std::int64_t push_block(directive_kind kind)
{
    std::int64_t number = new_label_number();
    ++block_depth;
    if (block_stack.size() <= static_cast<std::size_t>(block_depth))
        block_stack.push_back({});
    // Each level remembers the innermost loop at or below it, so that
    // .BREAK deep inside if-blocks finds its loop without a walk.
    std::int64_t loop_below = block_depth > 1 ? block_at(block_depth - 1).loop_level : -1;
    block& top = top_block();
    top.loop_level = kind == DIR_LOOP_OPEN ? block_depth : loop_below;
    top.block_kind = kind;
    top.false_label = number;
    if (kind == DIR_IF)
        top.end_label = number;
    return number;
}

void pop_block()
{
    --block_depth;
}

std::int64_t innermost_loop()
{
    return block_depth > 0 ? top_block().loop_level : -1;
}

void reset_block_stack()
{
    block_depth = 0;
    label_counter = 0;
    block_stack.assign(1, block {});
}
