/*
 * Walks each step's output one line feed at a time; at_line_start_ carries over between steps, so
 * a line written in pieces is counted once.
 */
#include "lint/line_map.h"

void line_map::see(const line_step& step)
{
    std::int64_t line = step.start_column.at().line;
    for (std::string_view output = step.output; !output.empty();) {
        if (at_line_start_) {
            ++output_lines_;
            if (!wanted_ || wanted_->count(output_lines_))
                source_lines_.emplace(output_lines_, line);
        }
        std::size_t line_feed = output.find('\n');
        at_line_start_ = line_feed != std::string_view::npos;
        output.remove_prefix(at_line_start_ ? line_feed + 1 : output.size());
    }
}

std::optional<std::int64_t> line_map::source_line(std::int64_t output_line) const
{
    auto found = source_lines_.find(output_line);
    if (found == source_lines_.end())
        return std::nullopt;
    return found->second;
}
