#include "lint/line_map.h"

void line_map::see(const line_step& step)
{
    std::int64_t line = source_.position_of(step.start).line;
    for (char c : step.output) {
        if (at_line_start_)
            source_lines_.push_back(line);
        at_line_start_ = c == '\n';
    }
}

std::optional<std::int64_t> line_map::source_line(std::int64_t output_line) const
{
    if (output_line < 1 || static_cast<std::uint64_t>(output_line) > source_lines_.size())
        return std::nullopt;
    return source_lines_[static_cast<std::size_t>(output_line - 1)];
}
