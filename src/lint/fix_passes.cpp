#include "lint/fix_passes.h"

#include "lint/lint.h"

namespace {

constexpr int most_passes = 4;

// The edits of the sole fixes of one pass over `text`; their number goes
// to `count`.
std::vector<text_edit> sound_edits(std::string_view text, std::size_t& count)
{
    std::vector<finding> findings = lint_document(text);
    std::vector<const fix*> sole;
    for (const finding& found : findings)
        if (const fix* only = sole_fix(found))
            sole.push_back(only);
    return edits_of(sole, &count);
}

// How many lines the bytes [from, to) of a text hold.
std::size_t lines_in(std::string_view text, std::size_t from, std::size_t to)
{
    std::string_view span = text.substr(from, to - from);
    std::size_t count = 0;
    for (char c : span)
        count += c == '\n' ? 1 : 0;
    return count + (!span.empty() && span.back() != '\n' ? 1 : 0);
}

// How many lines of `after` each line of `before` became through `edits`.
// Every edit lies inside one line (an insertion at the very end belongs to
// the last), so the line starts move by the growth of the edits before.
std::vector<std::size_t> spread_of(std::string_view before, const std::vector<text_edit>& edits, std::string_view after)
{
    std::vector<std::string_view> lines = lines_of(before);
    std::vector<std::size_t> spread;
    spread.reserve(lines.size());
    std::size_t start = 0;     // of the line, in `before`
    std::size_t new_start = 0; // of what it became, in `after`
    std::size_t next_edit = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t end = start + lines[i].size();
        bool last = i + 1 == lines.size();
        std::ptrdiff_t growth = 0;
        for (; next_edit < edits.size() && (edits[next_edit].offset < end || last); ++next_edit)
            growth += static_cast<std::ptrdiff_t>(edits[next_edit].replacement.size()) -
                      static_cast<std::ptrdiff_t>(edits[next_edit].length);
        std::size_t new_end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(new_start + lines[i].size()) + growth);
        spread.push_back(lines_in(after, new_start, new_end));
        start = end;
        new_start = new_end;
    }
    return spread;
}

// The spread of the lines of the source through two passes in turn.
std::vector<std::size_t> combined(const std::vector<std::size_t>& first, const std::vector<std::size_t>& second)
{
    std::vector<std::size_t> spread;
    spread.reserve(first.size());
    std::size_t at = 0;
    for (std::size_t lines : first) {
        std::size_t total = 0;
        for (std::size_t k = 0; k < lines && at < second.size(); ++k)
            total += second[at++];
        spread.push_back(total);
    }
    return spread;
}

} // namespace

std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

fixed_source fix_source(std::string_view source)
{
    fixed_source result {std::string(source), 0, std::vector<std::size_t>(lines_of(source).size(), 1)};
    for (int pass = 0; pass < most_passes; ++pass) {
        std::size_t count = 0;
        std::vector<text_edit> edits = sound_edits(result.text, count);
        if (edits.empty())
            break;
        std::string after = apply_edits(result.text, edits);
        result.spread = combined(result.spread, spread_of(result.text, edits, after));
        result.text = std::move(after);
        result.fixes_made += count;
    }
    return result;
}
