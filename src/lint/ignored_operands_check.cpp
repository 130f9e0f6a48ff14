// Operands on a directive that takes none.  varno drops what follows .ELSE
// and .ENDIF, so ".ELSE IF <...>,E" loses its condition and the branch
// always runs.  A comment after them is fine.  (The loop keywords are no
// such case: the three openers take a condition alike, and so do the
// three closers.)
#include <string>

#include "analysis/char_classes.h"
#include "lint/checks.h"
#include "lint/directive_layout.h"
#include "lint/message_text.h"
#include "lint/step_fix.h"

namespace {

// ".ELSE IF" or ".ELSE IF<": the operands begin with the word IF.
bool begins_with_if(std::string_view operands)
{
    return operands.size() >= 2 && lowered(operands[0]) == 'i' && lowered(operands[1]) == 'f' &&
           (operands.size() == 2 || is_whitespace(static_cast<unsigned char>(operands[2])) || operands[2] == '<');
}

std::string what_varno_does(std::string_view keyword, std::string_view operands)
{
    if (keyword == ".ELSE" && begins_with_if(operands))
        return "varno drops it, so the condition is lost and the branch always runs; write '.ELSEIF' and the "
               "condition";
    return "varno drops it; put a comment after a ';', or remove it";
}

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (step.kind == DIR_NONE || !step.layout.has_operands)
            return;
        std::string_view text = step.remainder();
        std::string_view keyword = text.substr(step.layout.keyword, step.layout.keyword_end - step.layout.keyword);
        if (step.kind != DIR_ELSE && step.kind != DIR_ENDIF)
            return;
        std::size_t operands = skip_whitespace(text, step.layout.keyword_end);
        std::size_t end = operands_end(text, operands);
        found_.add(step, step.label_length + operands, end - operands, finding_kind::ignored_operands,
                   quoted(keyword) + " takes no condition, but has one here: " +
                       what_varno_does(keyword, text.substr(operands)),
                   {fix_for(step, keyword, operands, end)});
    }

private:
    finding_list& found_;

    // Up to the comment or the line end, blanks before them not counted.
    static std::size_t operands_end(std::string_view text, std::size_t operands)
    {
        std::size_t end = comment_start(text, operands, text.size());
        if (end == std::string_view::npos)
            end = text.size();
        while (end > operands && is_whitespace(static_cast<unsigned char>(text[end - 1])))
            --end;
        return end;
    }

    // A condition after .ELSE ("IF <...>", "<...>", ",C") is a branch of
    // its own, as .ELSEIF; anything else varno drops, and a comment says so.
    static fix fix_for(const line_step& step, std::string_view keyword, std::size_t operands, std::size_t end)
    {
        std::string_view text = step.remainder();
        std::size_t front = step.label_length;
        char first = text[operands];
        std::size_t condition = skip_whitespace(text, operands + 2);
        if (keyword == ".ELSE" && begins_with_if(text.substr(operands)) && condition < end) {
            std::size_t keyword_at = step.layout.keyword;
            return fix_in(step, front + keyword_at, condition - keyword_at, ".ELSEIF ", "Write '.ELSEIF'");
        }
        if (keyword == ".ELSE" && (first == '<' || first == ','))
            return fix_in(step, front + step.layout.keyword, keyword.size(), ".ELSEIF", "Write '.ELSEIF'");
        return fix_in(step, front + operands, 0, "; ", "Make " + quoted(text.substr(operands, end - operands)) +
                                                          " a comment");
    }
};

} // namespace

std::unique_ptr<line_observer> ignored_operands_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
