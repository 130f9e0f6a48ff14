#include "lsp/hover.h"

#include <algorithm>
#include <string>

#include "lsp/diagnostics.h"
#include "lsp/protocol_types.h"

namespace {

// Text that markdown shows as it is written.
std::string markdown_escaped(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        if (std::string_view("\\`*_[]<>#|~").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// A fence longer than any run of backticks in the lines it holds.
std::string fence_for(std::string_view lines)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (char c : lines) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

// NAME.ASM's lines end in CR LF; an editor shows them without the CR.
std::string without_carriage_returns(std::string_view output)
{
    std::string lines;
    for (std::size_t at = 0; at < output.size(); ++at)
        if (!(output[at] == '\r' && at + 1 < output.size() && output[at + 1] == '\n'))
            lines += output[at];
    return lines;
}

// The finding's text, what to do about its kind, and its quick fixes.
// Built by appending: GCC 12 takes chains of + on strings for overlapping
// copies and warns.
std::string finding_text(const finding& found, bool markdown)
{
    auto shown = [&](std::string_view text) { return markdown ? markdown_escaped(text) : std::string(text); };
    std::string text = markdown ? "**varnolint** `[" : "varnolint [";
    text += kind_name(found.kind);
    text += markdown ? "]`: " : "]: ";
    text += shown(found.text);
    text += "\n\n";
    text += shown(kind_help(found.kind));
    text += '\n';
    for (const fix& way : found.fixes) {
        text += markdown ? "\n- Quick fix: " : "\nQuick fix: ";
        text += shown(way.title);
    }
    if (!found.fixes.empty())
        text += '\n';
    return text;
}

// Another part of the hover, after a line between.
void add_part(std::string& shown, const std::string& part)
{
    if (!shown.empty())
        shown += '\n';
    shown += part;
}

std::string expansion_text(std::string_view output, bool markdown)
{
    std::string lines = without_carriage_returns(output);
    if (!lines.ends_with('\n'))
        lines += '\n';
    std::string text = "varno writes:\n";
    if (!markdown)
        return text += lines;
    std::string fence = fence_for(lines);
    text += '\n';
    text += fence;
    text += "asm\n";
    text += lines;
    text += fence;
    text += '\n';
    return text;
}

} // namespace

json hover_at(open_document& document, text_position at, position_encoding encoding, bool markdown)
{
    text_lines lines(document.text);
    std::size_t offset = lines.offset_of(at, encoding);
    std::string shown;
    std::size_t start = offset;
    std::size_t end = offset;
    bool found_any = false;
    for (const finding& found : document.findings) {
        byte_span span = span_of(found.range, lines);
        if (!span.holds(offset))
            continue;
        add_part(shown, finding_text(found, markdown));
        start = found_any ? std::min(start, span.start) : span.start;
        end = found_any ? std::max(end, span.end) : span.end;
        found_any = true;
    }
    if (const outline_directive* directive = document.current_outline().directive_at(offset)) {
        add_part(shown, expansion_text(directive->output, markdown));
        start = found_any ? std::min(start, directive->start) : directive->start;
        end = found_any ? std::max(end, directive->end) : directive->end;
        found_any = true;
    }
    if (!found_any)
        return nullptr;
    return {{"contents", {{"kind", markdown ? "markdown" : "plaintext"}, {"value", shown}}},
            {"range", range_json(lines, start, end, encoding)}};
}
