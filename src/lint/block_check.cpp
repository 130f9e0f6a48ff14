// The blocks as varno's block stack holds them: a branch after the chain's
// .ELSE that nothing can reach, blocks still open at the end of the file,
// and varno's own diagnostics at the lines an editor shows.
#include <map>
#include <string>

#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/directive_layout.h"

namespace {

struct opener {
    std::size_t offset;     // of its keyword in the source
    std::int64_t varno_line;
    std::string keyword;
};

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (step.kind == DIR_NONE)
            return;
        directive_layout layout = lay_out(step);
        std::size_t keyword_at = step.label_length + layout.keyword;
        std::string keyword(step.remainder().substr(layout.keyword, layout.keyword_end - layout.keyword));
        if (!step.diagnostic.empty()) {
            found_.add(step, keyword_at, finding_kind::block_mismatch,
                       "varno reports \"" + step.diagnostic + "\" here and keeps the line as a comment only");
            return;
        }
        switch (step.kind) {
        case DIR_IF:
        case DIR_LOOP_OPEN:
            openers_[step.labels_before + 1] = {source_offset(found_.source(), step, keyword_at), step.varno_line,
                                                keyword};
            break;
        case DIR_ELSE:
        case DIR_ELSEIF: see_branch(step, keyword_at, keyword); break;
        case DIR_NONE:
        case DIR_ENDIF:
        case DIR_BREAK:
        case DIR_CNTNU:
        case DIR_LOOP_CLOSE: break;
        }
    }

    void finish(const run_end& end) override
    {
        for (const block& open : end.open_blocks) {
            bool is_if = open.block_kind == DIR_IF;
            auto opened = openers_.find(is_if ? open.end_label.value : open.branch_label.value);
            if (opened == openers_.end())
                continue;
            std::string text = quoted(opened->second.keyword) + " is never closed: the file ends with its block open, ";
            if (is_if)
                text += "so no .ENDIF defines _f" + number_text(open.branch_label.value) + " and _e" +
                        number_text(open.end_label.value);
            else
                text += "so no loop closer jumps back to _b" + number_text(open.branch_label.value) + " or defines _f" +
                        number_text(open.branch_label.value);
            found_.add_at(opened->second.offset, finding_kind::block_mismatch, text, opened->second.varno_line);
        }
    }

private:
    finding_list& found_;
    std::map<std::int64_t, opener> openers_;          // by label number
    std::map<std::int64_t, std::int64_t> else_lines_; // chain (its _e number) -> line of its .ELSE

    void see_branch(const line_step& step, std::size_t keyword_at, const std::string& keyword)
    {
        std::int64_t chain = step.top_before.end_label.value;
        auto first_else = else_lines_.find(chain);
        if (first_else != else_lines_.end()) {
            found_.add(step, keyword_at, finding_kind::dead_branch,
                       "dead branch: " + quoted(keyword) + " after the chain's .ELSE on line " +
                           number_text(first_else->second) +
                           "; no jump leads to the code after it, which never runs");
            return;
        }
        if (step.kind == DIR_ELSE)
            else_lines_[chain] = found_.source().position_of(source_offset(found_.source(), step, keyword_at)).line;
    }
};

} // namespace

std::unique_ptr<line_observer> block_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
