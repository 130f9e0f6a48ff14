// A keyword after a label that varno does not split off: one that begins
// with a dot (".again:"), or one that does not begin in the first column.
// The line is then no directive at all, and the only sign of it is a
// mismatch reported at the closer.
#include <string>

#include "analysis/char_classes.h"
#include "analysis/directive_table.h"
#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/step_fix.h"

namespace {

// The keyword that begins `text` exactly, followed by whitespace or the
// end; empty when none does.
std::string_view keyword_at_front(std::string_view text)
{
    for (const directive_row& entry : directive_table)
        if (text.starts_with(entry.keyword) &&
            (text.size() == entry.keyword.size() || is_whitespace(static_cast<unsigned char>(text[entry.keyword.size()]))))
            return entry.keyword;
    return {};
}

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (step.kind != DIR_NONE || step.label_length != 0)
            return;
        std::string_view text = step.read;
        std::size_t start = skip_whitespace(text, 0);
        std::size_t end = start;
        while (end < text.size() && is_name_char(text[end]))
            ++end;
        if (end == start || end == text.size() || text[end] != ':')
            return;
        std::size_t colons = end;
        while (colons < text.size() && text[colons] == ':')
            ++colons;
        std::size_t keyword = skip_whitespace(text, colons);
        std::string_view found = keyword_at_front(text.substr(keyword));
        if (found.empty())
            return;
        std::string_view label = text.substr(start, colons - start);
        std::string why = text[start] == '.' ? "it begins with a dot" : "it does not begin in the first column";
        // The label's line keeps its indentation; the keyword's gets the
        // blanks that stood between them.
        std::string_view between = text.substr(colons, keyword - colons);
        std::string line_end = step.taken.ends_with("\r\n") ? "\r\n" : "\n";
        std::string replacement = line_end + std::string(between.empty() ? "\t" : between);
        found_.add(step, keyword, found.size(), finding_kind::label_hides_directive,
                   quoted(found) + " is no directive here: varno splits off only a label that begins in the first "
                   "column with a letter, '_', '?', '$' or '@', and " + quoted(label) + " is none, since " + why +
                   "; so the whole line is copied as it stands; put the label on a line of its own" +
                   (text[start] == '.' ? ", or use a plain label" : ", or move it to the first column"),
                   {fix_in(step, colons, keyword - colons, replacement, "Put " + quoted(label) + " on a line of its own")});
    }

private:
    finding_list& found_;
};

} // namespace

std::unique_ptr<line_observer> hidden_label_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
