#include "lsp/symbols.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lint/directive_layout.h"
#include "lsp/protocol_types.h"

namespace {

constexpr int symbol_block = 3;  // Namespace: a block holds what is nested in it
constexpr int symbol_label = 12; // Function: a label is where code is entered

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || static_cast<unsigned char>(c) == 0x1A || c == '\0';
}

// The opener's line from its keyword on, its comment left off and each run
// of blanks shown as one: the block's name in the outline.
std::string block_name(std::string_view text, const outline_directive& opener)
{
    std::string_view line = text.substr(opener.keyword_start, opener.end - opener.keyword_start);
    line = line.substr(0, std::min(line.size(), comment_start(line, 0, line.size())));
    std::string name;
    for (char c : line) {
        if (!is_blank(c))
            name += c;
        else if (!name.empty() && name.back() != ' ')
            name += ' ';
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name.empty() ? opener.keyword : name;
}

// A symbol, with the offset it is sorted among its siblings by.
struct placed_symbol {
    std::size_t at;
    json symbol;
};

json children_in_order(std::vector<placed_symbol>& children)
{
    std::stable_sort(children.begin(), children.end(),
                     [](const placed_symbol& a, const placed_symbol& b) { return a.at < b.at; });
    json symbols = json::array();
    for (placed_symbol& child : children)
        symbols.push_back(std::move(child.symbol));
    children.clear();
    return symbols;
}

// Where the block ends: its closer's line, or while it is never closed the
// line of its last part.
std::size_t block_end(const block_outline& outline, const outline_block& block)
{
    return outline.directives[block.closer ? *block.closer : block.parts.back()].end;
}

// The block each block is shown in: its parent, or for a block nested past
// the deepest level shown, the block at the level above that one.  And the
// block a label in each block is shown in: that block, or past the deepest
// level, the same as a block nested there.
struct shown_places {
    std::vector<std::int64_t> block_in;
    std::vector<std::int64_t> label_in;
};

shown_places places_shown(const block_outline& outline)
{
    std::size_t count = outline.blocks.size();
    std::vector<std::int64_t> level(count);
    shown_places places {std::vector<std::int64_t>(count), std::vector<std::int64_t>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t parent = outline.blocks[i].parent;
        auto up = static_cast<std::size_t>(parent);
        level[i] = parent < 0 ? 1 : level[up] + 1;
        places.block_in[i] = parent < 0 || level[up] < deepest_outline_level ? parent : places.block_in[up];
        places.label_in[i] = level[i] < deepest_outline_level ? static_cast<std::int64_t>(i) : places.block_in[i];
    }
    return places;
}

} // namespace

json document_symbols(open_document& document, position_encoding encoding)
{
    text_lines lines(document.text);
    const block_outline& outline = document.current_outline();
    std::size_t count = outline.blocks.size();
    shown_places shown = places_shown(outline);
    // The children of each block, and in the last slot the document's.
    std::vector<std::vector<placed_symbol>> children(count + 1);
    auto slot = [&](std::int64_t block) { return block < 0 ? count : static_cast<std::size_t>(block); };

    for (const outline_label& label : outline.labels) {
        json range = range_json(lines, label.start, label.end, encoding);
        std::int64_t in = label.block < 0 ? -1 : shown.label_in[static_cast<std::size_t>(label.block)];
        children[slot(in)].push_back(
            {label.start, {{"name", label.name.empty() ? std::string(":") : label.name}, {"kind", symbol_label},
                           {"range", range}, {"selectionRange", range}}});
    }
    // A block's children all come after it, so from the last block back
    // each one is complete when it is reached.
    for (std::size_t i = count; i-- > 0;) {
        const outline_block& block = outline.blocks[i];
        const outline_directive& opener = outline.directives[block.opener];
        children[slot(shown.block_in[i])].push_back(
            {opener.start,
             {{"name", block_name(document.text, opener)},
              {"kind", symbol_block},
              {"range", range_json(lines, opener.start, block_end(outline, block), encoding)},
              {"selectionRange", range_json(lines, opener.keyword_start, opener.keyword_end, encoding)},
              {"children", children_in_order(children[i])}}});
    }
    return children_in_order(children[count]);
}

json folding_ranges(open_document& document, position_encoding encoding)
{
    text_lines lines(document.text);
    const block_outline& outline = document.current_outline();
    json ranges = json::array();
    auto line_of = [&](std::size_t part) { return lines.position_of(outline.directives[part].start, encoding).line; };
    auto fold = [&](std::int64_t first, std::int64_t last) {
        if (last > first)
            ranges.push_back({{"startLine", first}, {"endLine", last}});
    };
    for (const outline_block& block : outline.blocks) {
        if (!block.closer)
            continue;
        std::int64_t closer_line = line_of(*block.closer);
        fold(line_of(block.opener), closer_line - 1);
        // Each branch after the first folds on its own, up to the next.
        for (std::size_t i = 1; i + 1 < block.parts.size(); ++i) {
            directive_kind kind = outline.directives[block.parts[i]].kind;
            if (kind != DIR_ELSEIF && kind != DIR_ELSE)
                continue;
            std::size_t next = i + 1;
            while (next + 1 < block.parts.size() && outline.directives[block.parts[next]].kind != DIR_ELSEIF &&
                   outline.directives[block.parts[next]].kind != DIR_ELSE)
                ++next;
            fold(line_of(block.parts[i]), line_of(block.parts[next]) - 1);
        }
    }
    return ranges;
}
