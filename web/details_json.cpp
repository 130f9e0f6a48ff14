#include "details_json.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "lint/lint.h"

namespace {

// A JSON string; bytes of the source go in as they are, and the page
// decodes the whole as UTF-8 the way it decodes the source.
void put_string(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void put_number(std::string& out, std::int64_t number)
{
    out += std::to_string(number);
}

// An edit by the source's bytes: the page turns offsets into its own.
void put_edit(std::string& out, const text_edit& edit)
{
    out += "{\"offset\":";
    put_number(out, static_cast<std::int64_t>(edit.offset));
    out += ",\"length\":";
    put_number(out, static_cast<std::int64_t>(edit.length));
    out += ",\"text\":";
    put_string(out, edit.replacement);
    out += '}';
}

// [a, b, ...], each item written by `put`.
template <typename Item, typename Put>
void put_list(std::string& out, const std::vector<Item>& items, Put put)
{
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        put(out, items[i]);
    }
    out += ']';
}

void put_fix(std::string& out, const fix& each)
{
    out += "{\"title\":";
    put_string(out, each.title);
    out += ",\"edits\":";
    put_list(out, each.edits, put_edit);
    out += '}';
}

// Its line, and its stretch of the line in UTF-16 columns, as the editor counts.
void put_finding(std::string& out, const finding& found)
{
    out += "{\"line\":";
    put_number(out, found.range.start.line);
    out += ",\"from\":";
    put_number(out, found.range.start.utf16_column);
    out += ",\"to\":";
    put_number(out, found.range.end.line == found.range.start.line ? found.range.end.utf16_column
                                                                    : found.range.start.utf16_column);
    out += ",\"kind\":";
    put_string(out, kind_name(found.kind));
    out += ",\"fixes\":";
    put_list(out, found.fixes, put_fix);
    out += '}';
}

// NAME.ASM's lines: those that end in a line feed, and a last one without.
std::int64_t line_count(std::string_view output)
{
    std::int64_t count = 0;
    for (char c : output)
        count += c == '\n';
    return count + (!output.empty() && output.back() != '\n');
}

// For each line of NAME.ASM, the source line it came from; 0 for none.
void put_map(std::string& out, std::string_view source, std::string_view output)
{
    line_map map = map_lines(source);
    std::int64_t lines = line_count(output);
    out += '[';
    for (std::int64_t line = 1; line <= lines; ++line) {
        if (line > 1)
            out += ',';
        put_number(out, map.source_line(line).value_or(0));
    }
    out += ']';
}

} // namespace

std::string findings_json(std::string_view source, std::size_t most)
{
    std::vector<finding> found = lint_document(source);
    if (found.size() > most)
        found.resize(most);
    std::string out;
    put_list(out, found, put_finding);
    return out;
}

std::string line_map_json(std::string_view source, std::string_view output)
{
    std::string out;
    put_map(out, source, output);
    return out;
}

std::string kinds_json()
{
    std::string out = "[";
    for (finding_kind kind : all_finding_kinds()) {
        if (out.size() > 1)
            out += ',';
        out += "{\"name\":";
        put_string(out, kind_name(kind));
        out += ",\"summary\":";
        put_string(out, kind_summary(kind));
        out += ",\"help\":";
        put_string(out, kind_help(kind));
        out += '}';
    }
    out += ']';
    return out;
}
