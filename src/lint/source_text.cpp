/*
 * Records where the lines begin once, so that a byte's line and column come from a binary search.
 */
#include "lint/source_text.h"

#include <algorithm>

source_text::source_text(std::string bytes) : bytes_(std::move(bytes))
{
    line_starts_.push_back(0);
    for (std::size_t at = bytes_.find('\n'); at != std::string::npos; at = bytes_.find('\n', at + 1))
        line_starts_.push_back(at + 1);
}

source_position source_text::position_of(std::size_t offset) const
{
    auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
    std::size_t index = static_cast<std::size_t>(after - line_starts_.begin()) - 1;
    return {static_cast<std::int64_t>(index) + 1, static_cast<std::int64_t>(offset - line_starts_[index]) + 1};
}
