/*
 * Both queries follow one path: the cursor's position becomes a byte offset, the document's
 * outline gives the directive on that line, and the directive's block index leads to the block.
 * The ranges they answer with cover keywords, not whole lines.
 */
#include "lsp/navigation.h"

#include "lsp/protocol_types.h"

namespace {

constexpr int highlight_text = 1;

// The block whose part stands on the line at `at`, or null.
const outline_block* block_at(const block_outline& outline, std::size_t offset)
{
    const outline_directive* directive = outline.directive_at(offset);
    // A directive that belongs to no block has a negative index, which has to be turned away
    // before the cast below makes a huge subscript of it.
    if (!directive || directive->block < 0)
        return nullptr;
    return &outline.blocks[static_cast<std::size_t>(directive->block)];
}

} // namespace

json opener_of(const std::string& uri, open_document& document, text_position at, position_encoding encoding)
{
    text_lines lines(document.text);
    const block_outline& outline = document.current_outline();
    const outline_block* block = block_at(outline, lines.offset_of(at, encoding));
    if (!block)
        return nullptr;
    // Blocks hold their opener and parts as indexes into the outline's directives, so both must
    // come from the same outline.
    const outline_directive& opener = outline.directives[block->opener];
    return location_json(uri, lines, opener.keyword_start, opener.keyword_end, encoding);
}

json block_parts_at(open_document& document, text_position at, position_encoding encoding)
{
    text_lines lines(document.text);
    const block_outline& outline = document.current_outline();
    const outline_block* block = block_at(outline, lines.offset_of(at, encoding));
    if (!block)
        return nullptr;
    json highlights = json::array();
    for (std::size_t part : block->parts) {
        const outline_directive& directive = outline.directives[part];
        highlights.push_back({{"range", range_json(lines, directive.keyword_start, directive.keyword_end, encoding)},
                              {"kind", highlight_text}});
    }
    return highlights;
}
