#include "expand/block_stack.h"

block_stack::block_stack() : levels_(1, block {DIR_NONE, {}, {}, -1}) {}

// The text of a number one above the one it holds, as a counter's wheels
// turn: the trailing nines become zeros and the digit before them goes up.
// Label numbers are taken one after the other, so every new number is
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

const label_number& block_stack::new_label_number()
{
    count_on(latest_label_.text);
    ++latest_label_.value;
    return latest_label_;
}

block& block_stack::push(directive_kind kind)
{
    const label_number& number = new_label_number();
    ++depth_;
    if (levels_.size() <= static_cast<std::size_t>(depth_))
        levels_.push_back({});
    // Each level remembers the innermost loop at or below it, so that
    // .BREAK deep inside if-blocks finds its loop without a walk.
    std::int64_t loop_below = at(depth_ - 1).loop_level;
    block& opened = top();
    opened.loop_level = kind == DIR_LOOP_OPEN ? depth_ : loop_below;
    opened.block_kind = kind;
    opened.branch_label = number;
    if (kind == DIR_IF)
        opened.end_label = number;
    return opened;
}
