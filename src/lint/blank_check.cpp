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

namespace {

struct odd_blank {
    std::string_view bytes;
    std::string_view name;
};

constexpr std::array<odd_blank, 7> odd_blanks = {{
    {"\xC2\xA0", "a no-break space (bytes C2 A0)"},
    {"\xE2\x80\xAF", "a narrow no-break space (bytes E2 80 AF)"},
    {"\xE3\x80\x80", "an ideographic space (bytes E3 80 80)"},
    {"\xEF\xBB\xBF", "a zero-width no-break space or byte order mark (bytes EF BB BF)"},
    {"\xE2\x80\x8B", "a zero-width space (bytes E2 80 8B)"},
    {"\xE2\x81\x9F", "a medium mathematical space (bytes E2 81 9F)"},
    {"\xE2\x80", "a Unicode space"}, // E2 80 80 to E2 80 8A, checked below
}};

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

    void report(const line_step& step, std::size_t at, const odd_blank& blank)
    {
        std::string_view remainder = step.remainder();
        bool after_keyword = at >= step.label_length && follows_keyword(remainder, at - step.label_length);
        std::string text = std::string(blank.name) + " stands here and looks like a blank, but varno and the "
                           "assembler take it as part of a word";
        if (after_keyword)
            text += ", so the keyword before it is no directive and varno copies the line as it stands";
        text += "; type a blank or a tab instead";
        found_.add(step, at, finding_kind::hidden_byte, text);
    }
};

} // namespace

std::unique_ptr<line_observer> blank_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
