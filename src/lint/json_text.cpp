/*
 * Builds JSON string and number tokens from raw bytes and integers. json_string walks its input
 * one character at a time: character_length decides whether a whole UTF-8 character stands at the
 * front, single bytes go through append_escaped, longer characters are copied unchanged, and a
 * byte that begins none is replaced. Numbers come out without quotes, and joined concatenates its
 * parts without escaping them.
 */
#include "lint/json_text.h"

#include "io/decimal.h"

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The length of the whole UTF-8 character at the start of `text`, or 0
// when none begins there (a stray byte, an overlong form, a surrogate).
std::size_t character_length(std::string_view text)
{
    // `text` must not be empty, since the lead byte is read before any length check.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4                                   ? 4
                                                                                          : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // A second byte exists here, as shorter forms have returned. E0 80 80 is refused as overlong,
    // ED A0 80 as a surrogate.
    unsigned char second = byte(1);
    bool overlong = (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90);
    bool out_of_range = (lead == 0xED && second >= 0xA0) || (lead == 0xF4 && second >= 0x90);
    return overlong || out_of_range ? 0 : length;
}

void append_escaped(std::string& out, char c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    constexpr std::string_view hex = "0123456789abcdef";
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
        out += "\\u00";
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
        return;
    }
    out += c;
}

} // namespace

std::string json_string(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        std::size_t length = character_length(text);
        if (length == 0) {
            out += replacement_character;
            // Dropping a single byte lets the next one begin a character; a text that ends in E2
            // 82 gets two replacement characters.
            text.remove_prefix(1);
            continue;
        }
        if (length == 1)
            append_escaped(out, text[0]);
        else
            out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    out += '"';
    return out;
}

std::string joined(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

std::string json_number(std::int64_t number)
{
    return std::string(decimal_text(number).view());
}
