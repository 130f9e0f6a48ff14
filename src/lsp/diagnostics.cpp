#include "lsp/diagnostics.h"

#include "lsp/protocol_types.h"

namespace {

constexpr int severity_warning = 2;

bool ends_word(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ';';
}

std::size_t offset_of(source_position at, const text_lines& lines)
{
    return lines.physical_line_start(at.line) + static_cast<std::size_t>(at.byte_column - 1);
}

} // namespace

// From the finding's place to the end of the word that stands there.
byte_span span_of(const finding& found, const text_lines& lines, std::string_view text)
{
    std::size_t start = std::min(offset_of(found.at, lines), text.size());
    std::size_t end = start;
    while (end < text.size() && !ends_word(text[end]))
        ++end;
    return {start, end};
}

json published_diagnostics(const std::string& uri, const open_document& document, position_encoding encoding)
{
    text_lines lines(document.text);
    json diagnostics = json::array();
    for (const finding& found : document.findings) {
        byte_span span = span_of(found, lines, document.text);
        diagnostics.push_back({{"range", range_json(lines, span.start, span.end, encoding)},
                               {"severity", severity_warning},
                               {"code", kind_name(found.kind)},
                               {"source", "varnolint"},
                               {"message", found.text}});
    }
    return {{"uri", uri}, {"version", document.version}, {"diagnostics", std::move(diagnostics)}};
}

json cleared_diagnostics(const std::string& uri)
{
    return {{"uri", uri}, {"diagnostics", json::array()}};
}
