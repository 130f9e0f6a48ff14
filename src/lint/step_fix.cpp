/*
 * Turns byte indexes in the line as read into edits at source offsets, and drops the fixes that
 * would change where the reader cuts the line.
 */
#include "lint/step_fix.h"

#include "io/line_reader.h"

namespace {

// Just past byte `index - 1` of the line the step read: a carriage return
// or Control-Z dropped after it stays after what is put there.
std::size_t offset_after(const line_step& step, std::size_t index)
{
    return index == 0 ? offset_in(step, 0) : offset_in(step, index - 1) + 1;
}

} // namespace

text_edit edit_in(const line_step& step, std::size_t index, std::size_t length, std::string replacement)
{
    // An index at the end of the line has no byte of its own, so the edit goes just past the last
    // byte read.
    std::size_t offset = index < step.read.size() ? offset_in(step, index) : offset_after(step, index);
    // The end is taken from the last byte replaced, not from the byte after it, so dropped bytes
    // that follow are left alone. A length of 0 is a pure insertion.
    std::size_t end = length == 0 ? offset : offset_after(step, index + length);
    source_range range {position_of_taken(step, offset - step.start), position_of_taken(step, end - step.start)};
    return {offset, end - offset, std::move(replacement), range};
}

std::vector<fix> sound_on_line(const line_step& step, std::vector<fix> fixes)
{
    if (step.ended_by == line_end::length_limit)
        return {};
    std::erase_if(fixes, [&](const fix& each) {
        // Counted on the bytes taken, dropped ones and the line feed included, and over all the
        // edits of a fix together: 100 bytes with 3 replaced by 5 make 102.
        std::size_t length = step.taken.size();
        for (const text_edit& edit : each.edits)
            length = length - edit.length + edit.replacement.size();
        return length > max_line_length;
    });
    return fixes;
}

fix fix_in(const line_step& step, std::size_t index, std::size_t length, std::string replacement, std::string title)
{
    return {std::move(title), {edit_in(step, index, length, std::move(replacement))}};
}
