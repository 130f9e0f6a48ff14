#include "lint/step_fix.h"

text_edit edit_in(const line_step& step, std::size_t index, std::size_t length, std::string replacement)
{
    std::size_t offset = offset_in(step, index);
    // Up to just past the last byte replaced, so a carriage return that
    // follows it stays.
    std::size_t end = length == 0 ? offset : offset_in(step, index + length - 1) + 1;
    return {offset, end - offset, std::move(replacement), range_in(step, index, length)};
}

fix fix_in(const line_step& step, std::size_t index, std::size_t length, std::string replacement, std::string title)
{
    return {std::move(title), {edit_in(step, index, length, std::move(replacement))}};
}
