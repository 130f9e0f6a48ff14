#include "lint/unified_diff.h"

#include <algorithm>
#include <cstdint>

#include "io/decimal.h"
#include "lint/fix_passes.h"

namespace {

constexpr std::size_t context = 3;

// A line of the source and the lines of the fixed form it became.
struct line_pair {
    std::string_view old_line;
    std::size_t first_new = 0; // index in the fixed form's lines
    std::size_t new_count = 0;
    bool changed = false;
};

std::vector<line_pair> pair_lines(const std::vector<std::string_view>& old_lines,
                                  const std::vector<std::string_view>& new_lines, const std::vector<std::size_t>& spread)
{
    std::vector<line_pair> pairs;
    pairs.reserve(old_lines.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < old_lines.size(); ++i) {
        line_pair pair {old_lines[i], at, spread[i], spread[i] != 1};
        if (!pair.changed)
            pair.changed = at >= new_lines.size() || new_lines[at] != old_lines[i];
        at += spread[i];
        pairs.push_back(pair);
    }
    return pairs;
}

// A line of the diff; the marker for a last line without its line feed.
void add_line(std::string& diff, char mark, std::string_view line)
{
    diff += mark;
    diff += line;
    if (!line.ends_with('\n'))
        diff += "\n\\ No newline at end of file\n";
}

// "-START,COUNT" as the hunk header counts: from 1, or the line before for none.
std::string range_text(char sign, std::size_t first, std::size_t count)
{
    std::string text(1, sign);
    text += decimal_text(static_cast<std::int64_t>(count == 0 ? first : first + 1)).view();
    text += ',';
    text += decimal_text(static_cast<std::int64_t>(count)).view();
    return text;
}

// The hunk of source lines [from, to).
void add_hunk(std::string& diff, const std::vector<line_pair>& pairs, const std::vector<std::string_view>& new_lines,
              std::size_t from, std::size_t to)
{
    std::size_t new_from = pairs[from].first_new;
    std::size_t new_to = pairs[to - 1].first_new + pairs[to - 1].new_count;
    diff += "@@ " + range_text('-', from, to - from) + " " + range_text('+', new_from, new_to - new_from) + " @@\n";
    for (std::size_t i = from; i < to; ++i) {
        const line_pair& pair = pairs[i];
        if (!pair.changed) {
            add_line(diff, ' ', pair.old_line);
            continue;
        }
        add_line(diff, '-', pair.old_line);
        for (std::size_t k = 0; k < pair.new_count; ++k)
            add_line(diff, '+', new_lines[pair.first_new + k]);
    }
}

} // namespace

std::string unified_diff(std::string_view before, std::string_view after, const std::vector<std::size_t>& spread,
                         std::string_view name)
{
    std::vector<std::string_view> old_lines = lines_of(before);
    std::vector<std::string_view> new_lines = lines_of(after);
    if (spread.size() != old_lines.size())
        return {};
    std::vector<line_pair> pairs = pair_lines(old_lines, new_lines, spread);
    std::string diff;
    std::size_t i = 0;
    while (i < pairs.size()) {
        if (!pairs[i].changed) {
            ++i;
            continue;
        }
        // From the context before the first change to that after the last
        // one whose context meets the next's (no more than twice the
        // context between them).
        std::size_t from = i >= context ? i - context : 0;
        std::size_t last = i;
        for (std::size_t k = i + 1; k < pairs.size() && k <= last + 2 * context + 1; ++k)
            if (pairs[k].changed)
                last = k;
        std::size_t to = std::min(pairs.size(), last + 1 + context);
        if (diff.empty())
            diff = "--- a/" + std::string(name) + "\n+++ b/" + std::string(name) + "\n";
        add_hunk(diff, pairs, new_lines, from, to);
        i = to;
    }
    return diff;
}
