/*
 * Maps between byte offsets in a text and line and character positions, counted in UTF-8 or UTF-16
 * units. The constructor builds two tables of line starts: one for the protocol's lines, which end
 * at \n, \r\n or a lone \r, and one for physical lines, which end at \n only. Both describe the
 * text as it was then, so an edited text needs a new object.
 */
#include "lsp/text_lines.h"

#include <algorithm>

namespace {

// The bytes of the character that begins at `at`, when the bytes after it
// make it whole; 1 for any byte that begins no well-formed character.
std::size_t character_length(std::string_view bytes, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    // A character cut off by the end of the bytes counts byte by byte: E2 82 AC is one character
    // of 3, but E2 82 alone is two of 1.
    if (at + length > bytes.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 1;
    return length;
}

std::int64_t units_of_character(std::size_t length, position_encoding encoding)
{
    if (encoding == position_encoding::utf8)
        return static_cast<std::int64_t>(length);
    // Beyond the 16-bit plane, a pair of surrogates.
    return length == 4 ? 2 : 1;
}

} // namespace

text_lines::text_lines(std::string_view text) : text_(text)
{
    // Even an empty text has one line, so the lookups below find a start at or before any offset.
    starts_.push_back(0);
    physical_starts_.push_back(0);
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (c == '\n')
            physical_starts_.push_back(at + 1);
        // The \r of a \r\n is passed over and its \n makes the entry. For "a\r\nb\rc" the starts
        // are 0, 3 and 5, the physical ones 0 and 3.
        if (c == '\n' || (c == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')))
            starts_.push_back(at + 1);
    }
}

std::string_view text_lines::line_text(std::int64_t line) const
{
    if (line < 0 || line >= line_count())
        return {};
    std::size_t start = starts_[static_cast<std::size_t>(line)];
    std::size_t end = line + 1 < line_count() ? starts_[static_cast<std::size_t>(line) + 1] : text_.size();
    while (end > start && (text_[end - 1] == '\n' || text_[end - 1] == '\r'))
        --end;
    return text_.substr(start, end - start);
}

std::size_t text_lines::offset_of(text_position position, position_encoding encoding) const
{
    if (position.line >= line_count())
        return text_.size();
    std::int64_t line = std::max<std::int64_t>(position.line, 0);
    std::size_t start = starts_[static_cast<std::size_t>(line)];
    std::string_view bytes = line_text(line);
    std::int64_t counted = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = character_length(bytes, at);
        std::int64_t units = units_of_character(length, encoding);
        // Stops before a character that would pass the position: with a four-byte character after
        // "a", UTF-16 character 2 falls inside the pair and gives offset 1, character 3 gives 5.
        if (counted + units > position.character)
            break;
        counted += units;
        at += length;
    }
    return start + at;
}

text_position text_lines::position_of(std::size_t offset, position_encoding encoding) const
{
    offset = std::min(offset, text_.size());
    auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    std::int64_t line = static_cast<std::int64_t>(after - starts_.begin()) - 1;
    std::size_t start = starts_[static_cast<std::size_t>(line)];
    std::string_view bytes = line_text(line);
    // An offset inside the line's ending is reported as the end of its text.
    std::size_t within = std::min(offset - start, bytes.size());
    return {line, units_in(bytes.substr(0, within), encoding)};
}

std::size_t text_lines::physical_offset(std::int64_t line, std::int64_t byte_column) const
{
    // Lines and columns count from 1 here, unlike the protocol's.
    if (line < 1 || line > static_cast<std::int64_t>(physical_starts_.size()) || byte_column < 1)
        return text_.size();
    std::size_t start = physical_starts_[static_cast<std::size_t>(line) - 1];
    return std::min(start + static_cast<std::size_t>(byte_column - 1), text_.size());
}

std::int64_t units_in(std::string_view bytes, position_encoding encoding)
{
    std::int64_t units = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = character_length(bytes, at);
        units += units_of_character(length, encoding);
        at += length;
    }
    return units;
}
