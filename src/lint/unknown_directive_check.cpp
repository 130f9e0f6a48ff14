// A dot word that begins a statement and is no keyword, but is a near miss
// of one or another assembler's spelling of one: varno copies the line as
// it stands, and the block it was to open or close is silently missing.
// A word that the file defines as a label is meant as one, so the
// findings wait for the end of the file; only words near a keyword are
// kept, which few are.
#include <set>
#include <string>
#include <vector>

#include "analysis/char_classes.h"
#include "lint/assembler_words.h"
#include "lint/checks.h"
#include "lint/dot_words.h"
#include "lint/message_text.h"
#include "lint/step_fix.h"

namespace {

bool is_word_char(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return is_letter(byte) || is_digit(byte) || c == '_';
}

// A word after which the name before it is a label: data, EQU or LABEL.
bool defines_name(std::string_view word)
{
    std::string upper = upper_case(word);
    return is_data_word(word) || upper == "EQU" || upper == "LABEL";
}

struct pending {
    std::string word;
    finding found;
};

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        std::size_t start = leading_dot(step);
        std::string_view text = step.remainder();
        if (start == std::string_view::npos || start + 1 == text.size() ||
            !is_letter(static_cast<unsigned char>(text[start + 1])))
            return;
        std::size_t end = start + 1;
        while (end < text.size() && is_word_char(text[end]))
            ++end;
        std::string_view word = text.substr(start, end - start);
        std::optional<meant_keyword> meant = keyword_meant(word);
        if (!meant)
            return;
        if (end < text.size() && text[end] == ':') {
            labels_.emplace(word);
            return;
        }
        if (end < text.size() && !is_whitespace(static_cast<unsigned char>(text[end])) && text[end] != ';')
            return;
        std::size_t next = skip_whitespace(text, end);
        std::size_t next_end = next;
        while (next_end < text.size() && is_word_char(text[next_end]))
            ++next_end;
        if (defines_name(text.substr(next, next_end - next))) {
            labels_.emplace(word);
            return;
        }
        std::size_t at = step.label_length + start;
        source_range range = range_in(step, at, word.size());
        finding found {range.start, finding_kind::unknown_directive, message(word, *meant), step.varno_line, range,
                       std::nullopt, {}};
        // The loop that .UNTILCXZ means is no longer the loop once a
        // condition of its own is joined to it.
        bool operands = next < text.size() && text[next] != ';';
        if (meant->hint.empty() || !operands) {
            std::string replacement(meant->hint.empty() ? meant->keyword : meant->hint);
            found.fixes = sound_on_line(step, {fix_in(step, at, word.size(), replacement, "Write " + quoted(replacement))});
        }
        candidates_.push_back({std::string(word), std::move(found)});
    }

    void finish(const run_end&) override
    {
        for (pending& candidate : candidates_)
            if (!labels_.count(candidate.word))
                found_.add(std::move(candidate.found));
    }

private:
    finding_list& found_;
    std::set<std::string, std::less<>> labels_;
    std::vector<pending> candidates_;

    static std::string message(std::string_view word, const meant_keyword& meant)
    {
        std::string text = quoted(word) + " is no varno directive";
        text += meant.other_spelling ? " (other assemblers spell " + quoted(meant.keyword) + " so)"
                                     : ", but close to " + quoted(meant.keyword);
        text += ": varno copies the line as it stands, and nasm and yasm take the word for a label; write ";
        text += quoted(meant.hint.empty() ? meant.keyword : meant.hint);
        return text;
    }
};

} // namespace

std::unique_ptr<line_observer> unknown_directive_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
