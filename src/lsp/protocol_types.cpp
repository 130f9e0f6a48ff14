/*
 * Converts between the protocol's JSON and the server's own positions and ranges. The readers
 * build a range from positions and a position from integers, and give nullopt when a piece is
 * missing or negative. The writers start from byte offsets, which text_lines turns into lines and
 * characters in the given encoding.
 */
#include "lsp/protocol_types.h"

std::optional<text_position> read_position(const json* position)
{
    std::optional<std::int64_t> line = integer_member(position, "line");
    std::optional<std::int64_t> character = integer_member(position, "character");
    // Only the lower bound is checked here; a line past the end of the text is dealt with by
    // text_lines::offset_of.
    if (!line || !character || *line < 0 || *character < 0)
        return std::nullopt;
    return text_position {*line, *character};
}

std::optional<text_range> read_range(const json* range)
{
    std::optional<text_position> start = read_position(member(range, "start"));
    std::optional<text_position> end = read_position(member(range, "end"));
    if (!start || !end)
        return std::nullopt;
    return text_range {*start, *end};
}

json position_json(text_position position)
{
    return {{"line", position.line}, {"character", position.character}};
}

json range_json(const text_lines& lines, std::size_t start, std::size_t end, position_encoding encoding)
{
    return {{"start", position_json(lines.position_of(start, encoding))},
            {"end", position_json(lines.position_of(end, encoding))}};
}

json location_json(const std::string& uri, const text_lines& lines, std::size_t start, std::size_t end,
                   position_encoding encoding)
{
    return {{"uri", uri}, {"range", range_json(lines, start, end, encoding)}};
}

std::string_view encoding_name(position_encoding encoding)
{
    return encoding == position_encoding::utf8 ? "utf-8" : "utf-16";
}
