// Lines that look like directives and are none: a keyword in another case,
// a keyword glued to what follows it, a keyword with nothing at all after
// it.  varno copies such a line as it stands.
#include <string>

#include "analysis/char_classes.h"
#include "analysis/classify_line.h"
#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/step_fix.h"

namespace {

bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    return true;
}

// A byte that could go on a name, so that the word is another name rather
// than a keyword with something glued to it.  A colon makes the word a
// label (".loop:" is an ordinary local label).
bool continues_name(char c)
{
    return is_name_char(c) || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

std::string_view why_nothing_follows(line_end ended_by)
{
    switch (ended_by) {
    case line_end::end_of_input: return "the file ends right after it, without a line end";
    case line_end::control_z: return "a Control-Z follows it directly";
    case line_end::line_feed:
    case line_end::length_limit: return "the line is read in pieces of 254 characters and a piece ends right after it";
    }
    return "";
}

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (step.taken.ends_with('\n'))
            line_end_ = step.taken.ends_with("\r\n") ? "\r\n" : "\n";
        std::size_t start = leading_dot(step);
        if (start == std::string_view::npos)
            return;
        std::string_view text = step.remainder();
        std::size_t end = start;
        while (end < text.size() && !is_whitespace(static_cast<unsigned char>(text[end])))
            ++end;
        std::string_view word = text.substr(start, end - start);
        for (const directive_row& row : directive_table) {
            std::string_view keyword = row.keyword;
            if (word.size() < keyword.size() || !same_letters(word.substr(0, keyword.size()), keyword))
                continue;
            std::string_view glued = word.substr(keyword.size());
            if (!glued.empty() && continues_name(glued[0]))
                continue;
            report(step, step.label_length + start, word, keyword, glued, end == text.size());
            return;
        }
    }

private:
    finding_list& found_;
    std::string_view line_end_ = "\n"; // as the lines before end

    void report(const line_step& step, std::size_t at, std::string_view word, std::string_view keyword,
                std::string_view glued, bool at_end)
    {
        std::string_view written = word.substr(0, keyword.size());
        if (glued.empty() && written == keyword && at_end) {
            std::vector<fix> fixes;
            // A piece cut by the length limit goes on in the next; a line
            // end put there would split the line.
            if (step.ended_by != line_end::length_limit)
                fixes.push_back(fix_in(step, at + word.size(), 0, std::string(line_end_), "End the line"));
            found_.add(step, at, word.size(), finding_kind::keyword_at_end,
                       quoted(keyword) + " is no directive when nothing follows it, and " +
                           std::string(why_nothing_follows(step.ended_by)) +
                           ": varno copies it as it stands; end the line with a line end",
                       std::move(fixes));
            return;
        }
        bool wrong_case = written != keyword;
        std::string text = quoted(word) + " is no directive: ";
        if (wrong_case)
            text += "keywords are upper case";
        if (!glued.empty())
            text += std::string(wrong_case ? ", and " : "") + "a keyword must be followed by a blank, a tab or the line end";
        text += "; varno copies the line as it stands, and nasm and yasm take it for a label; ";
        if (glued.empty())
            text += "write " + quoted(keyword);
        else
            text += std::string(wrong_case ? "write " + quoted(keyword) + " and put" : "put") + " a blank after it";
        std::string replacement(keyword);
        if (!glued.empty())
            replacement += ' ';
        std::string title = "Write " + quoted(keyword) + (glued.empty() ? "" : " and a blank after it");
        found_.add(step, at, word.size(), finding_kind::near_miss_directive, text,
                   {fix_in(step, at, keyword.size(), replacement, std::move(title))});
    }
};

} // namespace

std::unique_ptr<line_observer> keyword_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
