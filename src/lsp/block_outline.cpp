/*
 * Builds an outline of a text's labels, directives and blocks by watching a traced run. The
 * builder keeps its own stack of open blocks in step with varno's, using the depth before and
 * after each step and leaving it alone when varno reports an error. Blocks, directives and labels
 * refer to one another by index, which stays good while the vectors grow. Since steps come in
 * source order, directives end up sorted by start, and directive_at relies on that for its search.
 */
#include "lsp/block_outline.h"

#include <algorithm>

#include "lint/source_input.h"
#include "lint/traced_run.h"
#include "lsp/text_lines.h"

namespace {

// Holds references to the lines and the outline, so both must outlive the run.
class outline_builder final : public line_observer {
public:
    outline_builder(const text_lines& lines, block_outline& outline) : lines_(lines), outline_(outline) {}

    void see(const line_step& step) override
    {
        // Done before the directive changes open_: a label on an opening line belongs to the block
        // around it, one on a closing line to the block being closed.
        if (step.label_length > 0)
            add_label(step);
        if (step.kind == DIR_NONE)
            return;
        // Recorded before the diagnostic is looked at, so a directive that varno rejects is still
        // in the outline, but is joined to no block.
        std::size_t index = add_directive(step);
        // A line that does not fit the open blocks changes none of them.
        if (!step.diagnostic.empty())
            return;
        if (step.depth_after > step.depth_before)
            open_block(index);
        else
            join_block(step.kind, index, step.depth_after < step.depth_before);
    }

private:
    const text_lines& lines_;
    block_outline& outline_;
    std::vector<std::size_t> open_; // the open blocks, level 1 first

    // The document offset of byte `index` of the line the step read.
    std::size_t offset_in(const line_step& step, std::size_t index) const
    {
        source_position at = position_in(step, index);
        return lines_.physical_offset(at.line, at.byte_column);
    }

    // The range leaves out the colons: "top:" at offset 10 is stored as "top" from 10 to 13. A
    // block of -1 means that none is open.
    void add_label(const line_step& step)
    {
        std::string_view name = step.label();
        while (!name.empty() && name.back() == ':')
            name.remove_suffix(1);
        std::size_t start = offset_in(step, 0);
        std::int64_t block = open_.empty() ? -1 : static_cast<std::int64_t>(open_.back());
        outline_.labels.push_back({std::string(name), start, start + name.size(), block});
    }

    std::size_t add_directive(const line_step& step)
    {
        outline_directive directive;
        directive.kind = step.kind;
        directive.start = step.start;
        // The line feed is left out: ".ENDIF\n" from offset 20 ends at 26, not 27.
        directive.end = step.taken.ends_with('\n') ? step.end - 1 : step.end;
        // The layout counts from the text after the label, while offset_in and step.read count
        // from the start of the line, so the label's length is added.
        std::size_t keyword = step.label_length + step.layout.keyword;
        std::size_t keyword_end = step.label_length + step.layout.keyword_end;
        directive.keyword_start = offset_in(step, keyword);
        directive.keyword_end = offset_in(step, keyword_end);
        directive.keyword = step.read.substr(keyword, keyword_end - keyword);
        directive.output = step.output;
        outline_.directives.push_back(std::move(directive));
        return outline_.directives.size() - 1;
    }

    // The parent must be read before the new block is pushed, or the block would be its own
    // parent. The opener is also the first of its parts.
    void open_block(std::size_t opener)
    {
        outline_block block;
        block.opener = opener;
        block.parts.push_back(opener);
        block.parent = open_.empty() ? -1 : static_cast<std::int64_t>(open_.back());
        outline_.blocks.push_back(std::move(block));
        open_.push_back(outline_.blocks.size() - 1);
        outline_.directives[opener].block = static_cast<std::int64_t>(open_.back());
    }

    // A branch or a closer belongs to the innermost block, a .BREAK or a
    // .CNTNU to the innermost loop, past any if-blocks inside it.
    void join_block(directive_kind kind, std::size_t part, bool closes)
    {
        // Searched from the innermost block outwards: with an if-block open inside a loop, .BREAK
        // joins the loop and a branch joins the if-block.
        auto owner = open_.rbegin();
        if (kind == DIR_BREAK || kind == DIR_CNTNU)
            owner = std::find_if(open_.rbegin(), open_.rend(), [&](std::size_t block) {
                return outline_.directives[outline_.blocks[block].opener].kind == DIR_LOOP_OPEN;
            });
        // With no block to own it, the directive stays in the outline without one.
        if (owner == open_.rend())
            return;
        outline_block& block = outline_.blocks[*owner];
        block.parts.push_back(part);
        outline_.directives[part].block = static_cast<std::int64_t>(*owner);
        // A closer's owner is the last entry of open_, the one popped here. A block that is still
        // open when the run ends never gets its closer set.
        if (closes) {
            block.closer = part;
            open_.pop_back();
        }
    }
};

} // namespace

const outline_directive* block_outline::directive_at(std::size_t offset) const
{
    // Finds the first directive that starts past `offset`; the one before it is the only
    // candidate.
    auto after = std::upper_bound(directives.begin(), directives.end(), offset,
                                  [](std::size_t at, const outline_directive& directive) { return at < directive.start; });
    if (after == directives.begin())
        return nullptr;
    const outline_directive& candidate = *(after - 1);
    // The end itself counts, so a place just after the line's last character still finds the
    // directive. The pointer is into `directives` and lasts no longer than that vector's elements.
    return offset <= candidate.end ? &candidate : nullptr;
}

// The input and the lines are made from the same text, so the offsets that steps carry are offsets
// in the document too.
block_outline outline_of(std::string_view text)
{
    block_outline outline;
    text_lines lines(text);
    outline_builder builder(lines, outline);
    source_input input(text);
    trace_run(input, {&builder});
    return outline;
}
