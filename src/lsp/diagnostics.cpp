/*
 * Maps findings to the protocol's diagnostics and wraps them as notification params. A finding's
 * lines and byte columns first become offsets into the document, and these then become a range in
 * the client's encoding, both for the finding and for its related place. All diagnostics share one
 * severity.
 */
#include "lsp/diagnostics.h"

#include "lsp/protocol_types.h"

namespace {

constexpr int severity_warning = 2;

} // namespace

byte_span span_of(const source_range& range, const text_lines& lines)
{
    return {lines.physical_offset(range.start.line, range.start.byte_column),
            lines.physical_offset(range.end.line, range.end.byte_column)};
}

json diagnostic_json(const std::string& uri, const finding& found, const text_lines& lines,
                     position_encoding encoding)
{
    byte_span span = span_of(found.range, lines);
    json diagnostic = {{"range", range_json(lines, span.start, span.end, encoding)},
                       {"severity", severity_warning},
                       {"code", kind_name(found.kind)},
                       {"source", "varnolint"},
                       {"message", found.text}};
    if (found.related) {
        // The related place is resolved with the same uri and line table, so it must lie in the
        // same document.
        byte_span place = span_of(found.related->range, lines);
        diagnostic["relatedInformation"] = json::array(
            {{{"location", location_json(uri, lines, place.start, place.end, encoding)},
              {"message", found.related->text}}});
    }
    return diagnostic;
}

json published_diagnostics(const std::string& uri, const open_document& document, position_encoding encoding)
{
    text_lines lines(document.text);
    json diagnostics = json::array();
    for (const finding& found : document.findings)
        diagnostics.push_back(diagnostic_json(uri, found, lines, encoding));
    return {{"uri", uri}, {"version", document.version}, {"diagnostics", std::move(diagnostics)}};
}

json cleared_diagnostics(const std::string& uri)
{
    // The empty array does the clearing, because the client replaces its whole list for a uri with
    // each one published.
    return {{"uri", uri}, {"diagnostics", json::array()}};
}
