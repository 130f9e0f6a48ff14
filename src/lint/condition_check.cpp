// A directive's condition as varno read it, against what the line plainly
// says: a code that varno never saw, a condition that runs to the end of
// the line, a code that makes no jump the 8086 has.
#include <array>
#include <string>

#include "analysis/char_classes.h"
#include "expand/jump_mnemonics.h"
#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/directive_layout.h"

namespace {

constexpr std::array<std::string_view, 31> jumps_8086 = {
    "jo",  "jno", "jb",  "jnb",  "jc",  "jnc",  "jae", "jnae", "je",  "jne", "jz",
    "jnz", "jbe", "jnbe", "ja",  "jna", "js",   "jns", "jp",   "jnp", "jpe", "jpo",
    "jl",  "jnl", "jge", "jnge", "jle", "jnle", "jg",  "jng",  "jcxz",
};

bool is_8086_jump(std::string_view mnemonic)
{
    for (std::string_view jump : jumps_8086)
        if (jump == mnemonic)
            return true;
    return false;
}

std::string jump_for(const line_step& step)
{
    return step.row->jump == code_jump::when_holds ? direct_jump(step.code) : inverted_jump(step.code);
}

// What the directive does when no jump is written.
std::string without_jump(const line_step& step)
{
    return std::string(step.row->without_jump);
}

std::string upper_case(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (step.row == nullptr || step.row->jump == code_jump::none)
            return;
        directive_layout layout = lay_out(step);
        if (!layout.has_operands)
            return;
        if (unclosed(step, layout))
            return;
        if (layout.comma && layout.comma_in_comment) {
            code_from_comment(step, *layout.comma);
            return;
        }
        if (step.code.empty()) {
            if (layout.comma && !lost_code(step, *layout.comma) && !layout.bracketed)
                code_past_bare_comma(step, *layout.comma);
            return;
        }
        judge_jump(step, *layout.comma + 1);
    }

private:
    finding_list& found_;

    std::size_t at(const line_step& step, std::size_t index) { return step.label_length + index; }

    bool unclosed(const line_step& step, const directive_layout& layout)
    {
        std::string_view text = step.remainder();
        if (layout.stop != text.size())
            return false;
        std::size_t quote = unpaired_quote(text, layout.condition, text.size());
        std::size_t comment = comment_start(text, layout.condition, text.size());
        if (quote != std::string_view::npos && (layout.bracketed || comment == std::string_view::npos || quote < comment)) {
            found_.add(step, at(step, quote), finding_kind::unclosed_condition,
                       "the quote " + std::string(1, text[quote]) +
                           " in the condition is never closed: the condition runs to the end of the line and "
                           "no jump is written, " + without_jump(step));
            return true;
        }
        if (!layout.bracketed)
            return false;
        found_.add(step, at(step, layout.condition - 1), finding_kind::unclosed_condition,
                   "the '<' of the condition is never closed by '>': the condition runs to the end of the line "
                   "and no jump is written, " + without_jump(step));
        return true;
    }

    static std::string_view letters_at(std::string_view text, std::size_t at)
    {
        std::size_t end = at;
        while (end < text.size() && is_letter(static_cast<unsigned char>(text[end])))
            ++end;
        return text.substr(at, end - at);
    }

    bool lost_code(const line_step& step, std::size_t comma)
    {
        std::string_view text = step.remainder();
        std::size_t letters = comma + 1;
        while (letters < text.size() && is_blank_or_tab(text[letters]))
            ++letters;
        std::string_view code = letters_at(text, letters);
        if (letters == comma + 1 || code.empty())
            return false;
        found_.add(step, at(step, letters), finding_kind::lost_code,
                   "the condition code " + quoted(code) +
                       " is lost: varno reads the code right after the comma, and here a blank comes first; "
                       "no jump is written, " + without_jump(step) + "; write " +
                       quoted(std::string(",").append(code)));
        return true;
    }

    // A bare condition ends at its first comma, so a code written after a
    // later one, as in "cmp al,'a',NZ", is never read.
    void code_past_bare_comma(const line_step& step, std::size_t comma)
    {
        std::string_view text = step.remainder();
        std::size_t end = comment_start(text, comma, text.size());
        for (std::size_t later = text.find(',', comma + 1); later < end; later = text.find(',', later + 1)) {
            std::string_view code = letters_at(text, later + 1);
            if (code.empty() || unpaired_quote(text, comma + 1, later) != std::string_view::npos)
                continue;
            found_.add(step, at(step, later + 1), finding_kind::lost_code,
                       "the condition code " + quoted(code) + " is lost: a condition without '<' '>' ends at its "
                       "first comma, so varno takes " + quoted(step.condition) + " as the instruction and finds no "
                       "code; no jump is written, " + without_jump(step) +
                       "; put an instruction with commas in '<' and '>'");
            return;
        }
    }

    void code_from_comment(const line_step& step, std::size_t comma)
    {
        if (step.code.empty())
            return;
        found_.add(step, at(step, comma + 1), finding_kind::invalid_jump,
                   "the condition code " + quoted(step.code) +
                       " comes from a comma in the comment: varno takes the letters after the first comma "
                       "past the condition, and writes the jump " + quoted(jump_for(step)));
    }

    void judge_jump(const line_step& step, std::size_t code_at)
    {
        std::string jump = jump_for(step);
        if (is_8086_jump(jump))
            return;
        std::string text = "the condition code " + quoted(step.code) + " makes the jump " + quoted(jump) +
                           ", which the 8086 does not have";
        std::string upper = upper_case(step.code);
        if (upper == "CXZ")
            text += "; CXZ serves only .BREAK and .CNTNU, whose jump is jcxz";
        else if (upper != step.code && is_8086_jump(inverted_jump(upper)))
            text += "; codes are upper case: " + quoted(upper);
        found_.add(step, at(step, code_at), finding_kind::invalid_jump, text);
    }
};

} // namespace

std::unique_ptr<line_observer> condition_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
