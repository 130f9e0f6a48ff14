// The blocks as varno's block stack holds them: a branch after the chain's
// .ELSE that nothing can reach, blocks still open at the end of the file,
// and varno's own diagnostics at the lines an editor shows.  What it keeps
// of each block lives as long as the block is open, so it takes no more
// room than varno's own block stack.
#include <optional>
#include <string>
#include <vector>

#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/directive_layout.h"

namespace {

struct open_block {
    source_range opened_at; // its keyword
    std::int64_t varno_line;
    std::string keyword;
    std::optional<source_range> else_at; // an if-chain's .ELSE, once it has one
};

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (step.kind == DIR_NONE)
            return;
        const directive_layout& layout = step.layout;
        std::size_t keyword_at = step.label_length + layout.keyword;
        std::string_view keyword = step.remainder().substr(layout.keyword, layout.keyword_end - layout.keyword);
        if (!step.diagnostic.empty())
            report_diagnostic(step, keyword_at, keyword);
        else
            switch (step.kind) {
            case DIR_ELSE:
            case DIR_ELSEIF: see_branch(step, keyword_at, keyword); break;
            case DIR_NONE:
            case DIR_IF:
            case DIR_ENDIF:
            case DIR_LOOP_OPEN:
            case DIR_BREAK:
            case DIR_CNTNU:
            case DIR_LOOP_CLOSE: break;
            }
        // Only the ends of the stack change in a step: one block pushed, or
        // the innermost popped.
        blocks_.resize(static_cast<std::size_t>(step.depth_after));
        if (step.depth_after > step.depth_before)
            blocks_.back() = {range_in(step, keyword_at, keyword.size()), step.varno_line, std::string(keyword),
                              std::nullopt};
    }

    void finish(const run_end& end) override
    {
        for (std::size_t level = 0; level < end.open_blocks.size() && level < blocks_.size(); ++level) {
            const block& open = end.open_blocks[level];
            const open_block& opened = blocks_[level];
            std::string text = quoted(opened.keyword) + " is never closed: the file ends with its block open, ";
            if (open.block_kind == DIR_IF)
                text += "so no .ENDIF defines _f" + number_text(open.branch_label.value) + " and _e" +
                        number_text(open.end_label.value);
            else
                text += "so no loop closer jumps back to _b" + number_text(open.branch_label.value) + " or defines _f" +
                        number_text(open.branch_label.value);
            found_.add(finding {opened.opened_at.start, finding_kind::block_mismatch, std::move(text), opened.varno_line,
                                opened.opened_at, std::nullopt, {}});
        }
    }

private:
    finding_list& found_;
    std::vector<open_block> blocks_; // level 1 first, as varno's block stack

    // The block open before the line, if any, is the second place: a closer
    // of another kind, or a branch of a loop, is a mismatch with it.
    void report_diagnostic(const line_step& step, std::size_t keyword_at, std::string_view keyword)
    {
        source_range range = range_in(step, keyword_at, keyword.size());
        finding found {range.start, finding_kind::block_mismatch,
                       "varno reports \"" + std::string(step.diagnostic) + "\" here and keeps the line as a comment only",
                       step.varno_line, range, std::nullopt, {}};
        if (!blocks_.empty())
            found.related = related_place {blocks_.back().opened_at,
                                           "the block open here, " + quoted(blocks_.back().keyword)};
        found_.add(std::move(found));
    }

    void see_branch(const line_step& step, std::size_t keyword_at, std::string_view keyword)
    {
        if (blocks_.empty())
            return;
        open_block& chain = blocks_.back();
        source_range range = range_in(step, keyword_at, keyword.size());
        if (chain.else_at) {
            found_.add(finding {range.start, finding_kind::dead_branch,
                                "dead branch: " + quoted(keyword) + " after the chain's .ELSE on line " +
                                    number_text(chain.else_at->start.line) +
                                    "; no jump leads to the code after it, which never runs",
                                step.varno_line, range, related_place {*chain.else_at, "the chain's .ELSE"}, {}});
            return;
        }
        if (step.kind == DIR_ELSE)
            chain.else_at = range;
    }
};

} // namespace

std::unique_ptr<line_observer> block_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
