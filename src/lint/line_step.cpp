/*
 * Turns indexes into the line as read, or into the bytes taken, into places in the source. An
 * index into the read line first goes through taken_offset, which steps over the bytes the reader
 * dropped; a copy of the step's start column is then run over the taken bytes up to there.
 * kept_step copies a step's texts so that it can outlast the run's views.
 */
#include "lint/line_step.h"

#include "analysis/char_classes.h"
#include "io/line_reader.h"

namespace {


// The offset within `taken` of the byte the reader stored at `index`.
std::size_t taken_offset(const line_step& step, std::size_t index)
{
    std::size_t stored = 0;
    for (std::size_t at = 0; at < step.taken.size(); ++at) {
        char c = step.taken[at];
        // Dropped bytes take no index: in "a\rb", index 1 is the b at offset 2. An index past the
        // last stored byte gives the end of the taken bytes.
        if (c == '\r' || c == control_z)
            continue;
        if (stored == index)
            return at;
        ++stored;
    }
    return step.taken.size();
}

} // namespace

source_position position_in(const line_step& step, std::size_t index)
{
    return position_of_taken(step, taken_offset(step, index));
}

source_position position_of_taken(const line_step& step, std::size_t index)
{
    column_count count = step.start_column;
    count.pass(step.taken.substr(0, index));
    return count.at();
}

source_range range_of_taken(const line_step& step, std::size_t index, std::size_t length)
{
    column_count count = step.start_column;
    count.pass(step.taken.substr(0, index));
    source_position start = count.at();
    count.pass(step.taken.substr(index, length));
    return {start, count.at()};
}

std::size_t offset_in(const line_step& step, std::size_t index)
{
    return step.start + taken_offset(step, index);
}

source_range range_in(const line_step& step, std::size_t index, std::size_t length)
{
    std::size_t from = taken_offset(step, index);
    // Measured from the last byte, not the one after: "ab\r\n" with length 2 ends at 2, not 3.
    // Length 0 has no last byte, and index 0 would wrap below zero.
    std::size_t to = length == 0 ? from : taken_offset(step, index + length - 1) + 1;
    return range_of_taken(step, from, to - from);
}

std::size_t word_length(std::string_view text, std::size_t index)
{
    std::size_t end = index;
    while (end < text.size() && !is_whitespace(static_cast<unsigned char>(text[end])))
        ++end;
    return end - index;
}

void kept_step::keep(const line_step& step)
{
    taken_.assign(step.taken);
    read_.assign(step.read);
    indent_.assign(step.indent);
    condition_.assign(step.condition);
    code_.assign(step.code);
    // This copies the caller's views too, so each one kept must then be pointed at the text owned
    // here.
    step_ = step;
    step_.taken = taken_;
    step_.read = read_;
    step_.indent = indent_;
    step_.condition = condition_;
    step_.code = code_;
    step_.output = {};
    step_.diagnostic = {};
}

std::size_t leading_dot(const line_step& step)
{
    if (step.kind != DIR_NONE)
        return std::string_view::npos;
    std::string_view text = step.remainder();
    std::size_t start = skip_whitespace(text, 0);
    return start < text.size() && text[start] == '.' ? start : std::string_view::npos;
}
