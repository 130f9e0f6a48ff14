// Blanks that are no ASCII blank: a no-break space or another Unicode space
// in UTF-8, as some editors and web pages put them, looks like a blank but
// is a part of the word for varno and the assembler alike.  After a
// keyword it makes the line no directive.  Inside quotes or a comment it
// does no harm.
#include <array>
#include <string>

#include "analysis/char_classes.h"
#include "analysis/directive_table.h"
#include "lint/checks.h"
#include "lint/directive_layout.h"
#include "lint/message_text.h"
#include "lint/step_fix.h"

namespace {

struct odd_blank {
    std::string_view bytes;
    std::string_view name;
    bool zero_width;
};

constexpr std::array<odd_blank, 7> odd_blanks = {{
    {"\xC2\xA0", "a no-break space (bytes C2 A0)", false},
    {"\xE2\x80\xAF", "a narrow no-break space (bytes E2 80 AF)", false},
    {"\xE3\x80\x80", "an ideographic space (bytes E3 80 80)", false},
    {"\xEF\xBB\xBF", "a zero-width no-break space or byte order mark (bytes EF BB BF)", true},
    {"\xE2\x80\x8B", "a zero-width space (bytes E2 80 8B)", true},
    {"\xE2\x81\x9F", "a medium mathematical space (bytes E2 81 9F)", false},
    {"\xE2\x80", "a Unicode space", false}, // E2 80 80 to E2 80 8A, checked below
}};

// The length of the odd blank that begins `rest`.
std::size_t length_of(const odd_blank& blank)
{
    return blank.bytes.size() == 2 && blank.bytes[0] == '\xE2' ? 3 : blank.bytes.size();
}

// The odd blank that begins at `at`, or nullptr.
const odd_blank* blank_at(std::string_view text, std::size_t at)
{
    std::string_view rest = text.substr(at);
    for (const odd_blank& blank : odd_blanks) {
        if (!rest.starts_with(blank.bytes))
            continue;
        if (blank.bytes.size() == 2 && blank.bytes[0] == '\xE2') {
            if (rest.size() < 3 || static_cast<unsigned char>(rest[2]) < 0x80 || static_cast<unsigned char>(rest[2]) > 0x8A)
                continue;
        }
        return &blank;
    }
    return nullptr;
}

bool has_high_byte(std::string_view text)
{
    unsigned char any = 0;
    for (char c : text)
        any |= static_cast<unsigned char>(c);
    return (any & 0x80) != 0;
}

// A keyword right before `at`, after nothing but whitespace.
bool follows_keyword(std::string_view text, std::size_t at)
{
    std::size_t start = skip_whitespace(text, 0);
    for (const directive_row& entry : directive_table)
        if (start + entry.keyword.size() == at && text.substr(start).starts_with(entry.keyword))
            return true;
    return false;
}

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (!has_high_byte(step.read))
            return;
        std::string_view text = step.read;
        std::size_t end = comment_start(text, 0, text.size());
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t at = walk_outside_quotes(text, 0, end,
                                             [&](char, std::size_t at) { return blank_at(text, at) != nullptr; });
        if (at == std::string_view::npos || text[at] == '\'' || text[at] == '"')
            return;
        report(step, at, *blank_at(text, at));
    }

private:
    finding_list& found_;

    // A blank for one that shows as a blank.  One that shows as nothing
    // goes where a blank or the line's start is beside it, or it would
    // part what the editor shows as one word.
    static fix fix_for(const line_step& step, std::size_t at, std::size_t length, const odd_blank& blank)
    {
        std::string_view text = step.read;
        bool beside_blank = at == 0 || is_whitespace(static_cast<unsigned char>(text[at - 1])) ||
                            at + length == text.size() || is_whitespace(static_cast<unsigned char>(text[at + length]));
        if (blank.zero_width && beside_blank)
            return fix_in(step, at, length, "", "Remove the invisible character");
        return fix_in(step, at, length, " ", "Type a blank");
    }

    void report(const line_step& step, std::size_t at, const odd_blank& blank)
    {
        std::string_view remainder = step.remainder();
        bool after_keyword = at >= step.label_length && follows_keyword(remainder, at - step.label_length);
        std::string text = std::string(blank.name) + " stands here and looks like a blank, but varno and the "
                           "assembler take it as part of a word";
        if (after_keyword)
            text += ", so the keyword before it is no directive and varno copies the line as it stands";
        text += "; type a blank or a tab instead";
        std::size_t length = length_of(blank);
        found_.add(step, at, length, finding_kind::hidden_byte, text, {fix_for(step, at, length, blank)});
    }
};

} // namespace

std::unique_ptr<line_observer> blank_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
