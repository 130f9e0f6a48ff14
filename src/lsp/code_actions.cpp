/*
 * Turns the findings already stored in an open document into code actions, without running the
 * checker again. One pass over the findings does two jobs: it offers the fixes of those on the
 * lines asked about, and it gathers sole fixes from the whole document for one closing fix-all
 * action. A single line table made from the document's text turns byte offsets into protocol
 * ranges throughout.
 */
#include "lsp/code_actions.h"

#include <algorithm>
#include <vector>

#include "lint/fix.h"
#include "lsp/diagnostics.h"
#include "lsp/protocol_types.h"

namespace {

// A kind the client asked for covers itself and every kind below it, as
// "source" covers "source.fixAll.varnolint".
bool asked_for(const json* only, std::string_view kind)
{
    // No list, or a value that is not an array, counts as no filter, while an empty array lets
    // nothing through.
    if (!only || !only->is_array())
        return true;
    for (const json& entry : *only) {
        if (!entry.is_string())
            continue;
        const std::string& asked = entry.get_ref<const std::string&>();
        // The dot keeps "source.fix" from covering "source.fixAll.varnolint", and the size is
        // compared first so that the index stays inside kind.
        if (kind == asked || (kind.starts_with(asked) && kind.size() > asked.size() && kind[asked.size()] == '.'))
            return true;
    }
    return false;
}

json edits_json(const std::vector<text_edit>& edits, const text_lines& lines, position_encoding encoding)
{
    json written = json::array();
    for (const text_edit& edit : edits)
        written.push_back({{"range", range_json(lines, edit.offset, edit.offset + edit.length, encoding)},
                           {"newText", edit.replacement}});
    return written;
}

json workspace_edit(const std::string& uri, const std::vector<text_edit>& edits, const text_lines& lines,
                    position_encoding encoding)
{
    // The inner braces make an object with uri as its one key, since nlohmann reads a list of
    // pairs led by strings as an object.
    return {{"changes", {{uri, edits_json(edits, lines, encoding)}}}};
}

} // namespace

json code_actions(const std::string& uri, open_document& document, text_range range, const json* only,
                  position_encoding encoding)
{
    text_lines lines(document.text);
    // The lines asked about: an editor asks with the cursor's place or the
    // selection, and a fix is offered anywhere on its finding's lines.
    std::int64_t first_line = std::min(range.start.line, range.end.line);
    std::int64_t last_line = std::max(range.start.line, range.end.line);
    auto on_lines_asked = [&](const finding& found) {
        byte_span span = span_of(found.range, lines);
        return lines.position_of(span.start, encoding).line <= last_line &&
               lines.position_of(span.end, encoding).line >= first_line;
    };
    json actions = json::array();
    std::vector<const fix*> sole_fixes;
    for (const finding& found : document.findings) {
        // Gathered before the filters below, so that fix-all also covers findings outside the
        // range.
        if (const fix* sole = sole_fix(found))
            sole_fixes.push_back(sole);
        if (!asked_for(only, "quickfix") || !on_lines_asked(found))
            continue;
        // With two or more fixes none is marked preferred, as nothing here ranks them.
        for (const fix& way : found.fixes)
            actions.push_back({{"title", way.title},
                               {"kind", "quickfix"},
                               {"diagnostics", json::array({diagnostic_json(uri, found, lines, encoding)})},
                               {"isPreferred", found.fixes.size() == 1},
                               {"edit", workspace_edit(uri, way.edits, lines, encoding)}});
    }
    std::vector<text_edit> all = edits_of(sole_fixes);
    // A client asking for "source" gets this action, one asking only for "quickfix" does not.
    if (asked_for(only, fix_all_kind) && !all.empty())
        actions.push_back({{"title", "Fix every finding that has one sound fix"},
                           {"kind", fix_all_kind},
                           {"edit", workspace_edit(uri, all, lines, encoding)}});
    return actions;
}
