/*
 * Finds the ;@expect lines in a program's text and turns each into an expectation.
 * parse_expectations walks the lines and gives the rest of each marked one to parse_body, which
 * consumes it from left to right with the take helpers. These share one string_view by reference:
 * each skips blanks, removes what it recognises and leaves the remainder for the next. A single
 * malformed line discards everything found so far.
 */
#include "expectations.h"

#include <array>
#include <charconv>
#include <sstream>
#include <string_view>

namespace {

constexpr std::string_view marker = ";@expect";
// Both lists have eight names, so is_one_of can take either. ip and flags are in the machine state
// but cannot be named in an expectation.
constexpr std::array<std::string_view, 8> registers16 = {"ax", "bx", "cx", "dx", "si", "di", "bp", "sp"};
constexpr std::array<std::string_view, 8> registers8 = {"al", "ah", "bl", "bh", "cl", "ch", "dl", "dh"};

bool is_one_of(std::string_view word, const std::array<std::string_view, 8>& names)
{
    for (std::string_view name : names)
        if (word == name)
            return true;
    return false;
}

std::string_view skip_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// On a mismatch the prefix stays in place, though leading blanks are gone, so the caller may still
// try something else.
bool take(std::string_view& text, std::string_view prefix)
{
    text = skip_blanks(text);
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::optional<std::uint32_t> take_number(std::string_view& text)
{
    text = skip_blanks(text);
    int base = 10;
    // from_chars does not accept a 0x prefix itself, so it is removed here and only selects the
    // base.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint32_t value = 0;
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // For an unsigned value from_chars takes no minus sign, and it reports anything beyond 32 bits
    // as an error, so both -1 and 0x100000000 are refused.
    if (fault != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

std::optional<std::string> take_quoted(std::string_view& text)
{
    if (!take(text, "\""))
        return std::nullopt;
    std::string result;
    while (!text.empty() && text.front() != '"') {
        char c = text.front();
        text.remove_prefix(1);
        if (c == '\\' && !text.empty()) {
            char escaped = text.front();
            text.remove_prefix(1);
            c = escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        result += c;
    }
    if (!take(text, "\""))
        return std::nullopt;
    return result;
}

std::string_view take_word(std::string_view& text)
{
    text = skip_blanks(text);
    std::size_t length = 0;
    // Only lower-case letters count: "ax=5" gives "ax", while "AX=5" gives an empty word, which
    // parse_body refuses.
    while (length < text.size() && text[length] >= 'a' && text[length] <= 'z')
        ++length;
    std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    return word;
}

// The part after ";@expect"; false when it does not follow the syntax.
bool parse_body(std::string_view text, expectation& e)
{
    std::string_view word = take_word(text);
    if (word == "byte" || word == "word") {
        e.kind = word == "byte" ? expectation_kind::mem_byte : expectation_kind::mem_word;
        auto address = take(text, "[") ? take_number(text) : std::nullopt;
        // The range is checked before the cast to 16 bits, which would otherwise turn 0x18000 into
        // 0x8000.
        if (!address || *address > 0xFFFF || !take(text, "]"))
            return false;
        e.address = static_cast<std::uint16_t>(*address);
    } else if (word == "output") {
        e.kind = expectation_kind::output;
        auto quoted = take(text, "=") ? take_quoted(text) : std::nullopt;
        if (!quoted)
            return false;
        e.text = *quoted;
    } else if (word == "exit" || is_one_of(word, registers16) || is_one_of(word, registers8)) {
        e.kind = word == "exit"                   ? expectation_kind::exit_code
                 : is_one_of(word, registers16) ? expectation_kind::reg16
                                                  : expectation_kind::reg8;
        e.reg = word;
    } else {
        return false;
    }
    if (e.kind != expectation_kind::output) {
        auto value = take(text, "=") ? take_number(text) : std::nullopt;
        // Byte-sized targets and the exit code stop at 0xFF, so `exit=256` is reported as
        // malformed instead of as a mismatch in the run.
        std::uint32_t limit = e.kind == expectation_kind::reg16 || e.kind == expectation_kind::mem_word ? 0xFFFF : 0xFF;
        if (!value || *value > limit)
            return false;
        e.value = *value;
    }
    text = skip_blanks(text);
    // Only a note opened by a semicolon may follow: `ax=5 ; why` is accepted, `ax=5x` is not.
    if (!text.empty() && text.front() != ';')
        return false;
    if (!text.empty())
        e.note = std::string(skip_blanks(text.substr(1)));
    return true;
}

}  // namespace

// `error` is written only on failure, so the caller should pass it in empty and test it
// afterwards.
std::vector<expectation> parse_expectations(const std::string& program, std::string& error)
{
    std::vector<expectation> found;
    std::istringstream lines(program);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline removes only the LF. A CR left at the end would be taken for stray text after
        // the value, and parse_body would refuse the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The marker must start the line; an indented one is passed over as an ordinary comment.
        if (!line.starts_with(marker))
            continue;
        expectation e{};
        e.line = number;
        if (!parse_body(std::string_view(line).substr(marker.size()), e)) {
            error = "line " + std::to_string(number) + ": malformed expectation: " + line;
            return {};
        }
        found.push_back(e);
    }
    if (found.empty())
        error = "the program states no ;@expect line";
    return found;
}

std::string describe_target(const expectation& e)
{
    std::ostringstream text;
    switch (e.kind) {
    case expectation_kind::reg16:
    case expectation_kind::reg8: text << e.reg; break;
    case expectation_kind::mem_byte: text << "byte [0x" << std::hex << e.address << "]"; break;
    case expectation_kind::mem_word: text << "word [0x" << std::hex << e.address << "]"; break;
    case expectation_kind::output: text << "output"; break;
    case expectation_kind::exit_code: text << "exit"; break;
    }
    return text.str();
}
