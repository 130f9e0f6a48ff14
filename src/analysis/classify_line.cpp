#include "analysis/classify_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/char_classes.h"

bool match_keyword(std::string_view text, std::string_view keyword)
{
    std::size_t start = skip_whitespace(text, 0);
    std::string_view rest = text.substr(start);
    return rest.size() > keyword.size() && rest.starts_with(keyword) &&
           is_whitespace(static_cast<unsigned char>(rest[keyword.size()]));
}

static constexpr std::size_t keyword_count = std::size(directive_table);
static_assert(std::all_of(std::begin(directive_table), std::end(directive_table), [](const directive_row& row) {
    return row.keyword.size() >= 3 && row.keyword.size() <= 7 && row.keyword[0] == '.';
}), "begins_with_keyword compares keywords of three to seven bytes, a dot first");

// For each byte, the keywords whose letter after the dot it is: indexes
// [first, end) in the table, which keeps them together (empty for the rest).
struct keyword_group {
    unsigned char first = 0;
    unsigned char end = 0;
};

static constexpr std::array<keyword_group, 256> keywords_by_letter = [] {
    std::array<keyword_group, 256> groups {};
    for (std::size_t i = keyword_count; i-- > 0;) {
        keyword_group& group = groups[static_cast<unsigned char>(directive_table[i].keyword[1])];
        if (group.end == 0)
            group.end = static_cast<unsigned char>(i + 1);
        group.first = static_cast<unsigned char>(i);
    }
    return groups;
}();
// begins_with_keyword takes the letter as matched, so a group holds no other.
static_assert([] {
    for (std::size_t letter = 0; letter < 256; ++letter)
        for (std::size_t i = keywords_by_letter[letter].first; i < keywords_by_letter[letter].end; ++i)
            if (static_cast<unsigned char>(directive_table[i].keyword[1]) != letter)
                return false;
    return true;
}(), "the keywords of one letter stand together in directive_table");

// The bytes of the text from `from` up to `to`, both known to lie in it (no
// range check, as substr would make).
static std::string_view piece(std::string_view text, std::size_t from, std::size_t to)
{
    return {text.data() + from, to - from};
}

// Where a scan for `stop` (">" or ",", named by its class) ends: at the
// first `stop` outside a quoted string, or at the end of the text.  A quote
// with no partner runs to the end.
static std::size_t scan_outside_quotes(std::string_view text, std::size_t at, char_class stop)
{
    for (;;) {
        while (at < text.size() && !has_class(static_cast<unsigned char>(text[at]), char_class(stop | class_quote)))
            ++at;
        if (at == text.size() || has_class(static_cast<unsigned char>(text[at]), stop))
            return at;
        std::size_t partner = text.find(text[at], at + 1);
        if (partner == std::string_view::npos)
            return text.size();
        at = partner + 1;
    }
}

// The code is the run of letters just past the first comma at or after
// `from`.  Plain loops: the comma is nearly always the next
// byte, and a library search would cost more than the bytes it passes.
static std::string_view code_after(std::string_view text, std::size_t from)
{
    std::size_t start = from;
    while (start < text.size() && text[start] != ',')
        ++start;
    if (start == text.size())
        return {};
    std::size_t end = ++start;
    while (end < text.size() && is_letter(static_cast<unsigned char>(text[end])))
        ++end;
    return piece(text, start, end);
}

static void split_operands(std::string_view text, std::size_t at, directive_line& line)
{
    at = skip_whitespace(text, at);
    if (at == text.size() || text[at] == ';')
        return;
    std::size_t stop;
    if (text[at] == '<') {
        stop = scan_outside_quotes(text, at + 1, class_close_angle);
        line.condition = piece(text, at + 1, stop);
    } else {
        stop = scan_outside_quotes(text, at, class_comma);
        line.condition = piece(text, at, stop);
    }
    line.code = code_after(text, stop);
}

static std::uint32_t four_bytes(const char* at)
{
    std::uint32_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// True when the word begins with the keyword and whitespace follows.  The
// dot and the letter after it are known to match; byte 2 and the last four
// bytes, the latter compared as one number, cover the rest of any keyword of
// three to seven bytes, with one test in place of one per byte.
static bool begins_with_keyword(std::string_view word, std::string_view keyword)
{
    std::size_t size = keyword.size();
    if (word.size() <= size || word[2] != keyword[2])
        return false;
    if (size >= 4 && four_bytes(word.data() + size - 4) != four_bytes(keyword.data() + size - 4))
        return false;
    return is_whitespace(static_cast<unsigned char>(word[size]));
}

// The keyword test and operand splitting for a first word that begins with a dot.
static directive_line classify_dot_word(std::string_view text, std::size_t indent)
{
    directive_line line;
    std::string_view word = piece(text, indent, text.size());
    if (word.size() < 2)
        return line;
    keyword_group group = keywords_by_letter[static_cast<unsigned char>(word[1])];
    for (std::size_t i = group.first; i < group.end; ++i) {
        const directive_row& row = directive_table[i];
        if (begins_with_keyword(word, row.keyword)) {
            line.kind = row.kind;
            line.row = &row;
            line.indent = piece(text, 0, indent);
            // Past the keyword and the whitespace its test found after it.
            split_operands(text, indent + row.keyword.size() + 1, line);
            return line;
        }
    }
    return line;
}

directive_line classify_line(std::string_view text)
{
    std::size_t indent = skip_whitespace(text, 0);
    // Every keyword begins with a dot: other lines are settled at once.
    if (indent == text.size() || text[indent] != '.')
        return {};
    return classify_dot_word(text, indent);
}
