#include "expand/block_stack.h"

std::int64_t block_depth;
std::int64_t label_counter;

// Entry 0 stands below the outermost block, so that a level is its own
// index and the top can be read at any depth: it is of no kind and has no
// loop below it.
static const block no_block {DIR_NONE, {}, {}, -1};
static std::vector<block> block_stack(1, no_block);

// The number taken last, from which the next is counted on.
static label_number latest_label;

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
    return top_block().block_kind == kind;
}

// The text of a number one above the one it holds, as a counter's wheels
// turn: the trailing nines become zeros and the digit before them goes up.
// Label numbers are taken one after the other, so most new numbers are
// written this way, a few steps in place of a conversion.
static void count_on(decimal_text& text)
{
    std::size_t at = text.length;
    while (at > 0 && text.digits[at - 1] == '9')
        text.digits[--at] = '0';
    if (at > 0)
        ++text.digits[at - 1];
    else { // all nines: one digit more, "1" and zeros
        text.digits[0] = '1';
        text.digits[text.length++] = '0';
    }
}

const label_number& new_label_number()
{
    ++label_counter;
    if (latest_label.value == label_counter - 1)
        count_on(latest_label.text);
    else
        latest_label.text = decimal_text(label_counter);
    latest_label.value = label_counter;
    return latest_label;
}

block& push_block(directive_kind kind)
{
    const label_number& number = new_label_number();
    ++block_depth;
    if (block_stack.size() <= static_cast<std::size_t>(block_depth))
        block_stack.push_back({});
    // Each level remembers the innermost loop at or below it, so that
    // .BREAK deep inside if-blocks finds its loop without a walk.
    std::int64_t loop_below = block_at(block_depth - 1).loop_level;
    block& top = top_block();
    top.loop_level = kind == DIR_LOOP_OPEN ? block_depth : loop_below;
    top.block_kind = kind;
    top.branch_label = number;
    if (kind == DIR_IF)
        top.end_label = number;
    return top;
}

void pop_block()
{
    --block_depth;
}

std::int64_t innermost_loop()
{
    return top_block().loop_level;
}

void reset_block_stack()
{
    block_depth = 0;
    label_counter = 0;
    latest_label = {};
    block_stack.assign(1, no_block);
}
