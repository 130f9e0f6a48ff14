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
#include "lint/step_fix.h"

namespace {

// The spellings are lower case and is_8086_jump compares them byte for byte, so a mnemonic has to
// come in lower case to match. Every entry but jcxz has its opposite in the list too, as jpe has
// jpo. The size must fit the entries: if it were larger, the empty views left at the end would
// match an empty mnemonic.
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

// The directive's row decides the direction: with when_holds the code's own jump is written,
// otherwise the opposite one. step.row is read without a test, so call this only for a line that
// has passed the first test in see().
std::string jump_for(const line_step& step)
{
    return step.row->jump == code_jump::when_holds ? direct_jump(step.code) : inverted_jump(step.code);
}

// What the directive does when no jump is written.
std::string without_jump(const line_step& step)
{
    // The row's wording is put right after "no jump is written, " in the messages, so it has to
    // read on from there as a clause.
    return std::string(step.row->without_jump);
}

// see() sorts a line into one case, and the order of its tests matters: each case returns, so a
// line gets at most one finding and a later test can rely on what the earlier ones ruled out.
// Nothing is kept from one line to the next.
class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (step.row == nullptr || step.row->jump == code_jump::none)
            return;
        const directive_layout& layout = step.layout;
        if (!layout.has_operands)
            return;
        // This goes first because an unclosed condition takes in the rest of the line, so no comma
        // after it is left for the later cases to judge.
        if (unclosed(step, layout))
            return;
        // In "<or al,al> ;zf,sf" the first comma past the '>' stands in the comment and "sf"
        // becomes the code. Judged by judge_jump instead, it would be reported as a mistyped code
        // and the comment would go unmentioned.
        if (layout.comma && layout.comma_in_comment && !step.code.empty()) {
            code_from_comment(step, *layout.comma);
            return;
        }
        if (!step.code.empty()) {
            // The comma is dereferenced without a test: this relies on a code being read only
            // after a comma.
            judge_jump(step, *layout.comma + 1);
            return;
        }
        // No code was read from here on. A comma outside a comment ends the matter even without a
        // finding, as missing_comma and unused_flags are meant for lines that have no such comma.
        // In brackets the instruction's own commas lie before the '>', so only a bare condition is
        // searched for a later one.
        if (layout.comma && !layout.comma_in_comment) {
            if (!lost_code(step, *layout.comma) && !layout.bracketed)
                code_past_bare_comma(step, *layout.comma);
            return;
        }
        // A line cut by the reader may have its code in the next piece, which
        // a finding of its own reports.
        bool cut = step.ended_by == line_end::control_z || step.ended_by == line_end::length_limit;
        if (!cut && !missing_comma(step, layout))
            unused_flags(step, layout);
    }

private:
    finding_list& found_;

    // Layout indexes count from the remainder, findings and fixes from the start of the line: with
    // a label of 5 bytes, index 7 becomes 12.
    std::size_t at(const line_step& step, std::size_t index) { return step.label_length + index; }

    bool unclosed(const line_step& step, const directive_layout& layout)
    {
        std::string_view text = step.remainder();
        // A closed condition stops at its '>' or its comma, which is still a byte of the text.
        // Only one that ran to the end has stop equal to the size.
        if (layout.stop != text.size())
            return false;
        std::size_t quote = unpaired_quote(text, layout.condition, text.size());
        std::size_t comment = comment_start(text, layout.condition, text.size());
        // In a bare condition an apostrophe behind a ';', as in "dec cx ; don't", belongs to the
        // comment and is passed over. Inside '<' a ';' does not end the condition, so there the
        // quote counts wherever it stands.
        if (quote != std::string_view::npos && (layout.bracketed || comment == std::string_view::npos || quote < comment)) {
            found_.add(step, at(step, quote), finding_kind::unclosed_condition,
                       "the quote " + std::string(1, text[quote]) +
                           " in the condition is never closed: the condition runs to the end of the line and "
                           "no jump is written, " + without_jump(step));
            return true;
        }
        // A bare condition without a comma reaches the end of the line as a matter of course.
        if (!layout.bracketed)
            return false;
        found_.add(step, at(step, layout.condition - 1), finding_kind::unclosed_condition,
                   "the '<' of the condition is never closed by '>': the condition runs to the end of the line "
                   "and no jump is written, " + without_jump(step));
        return true;
    }

    // The result is a view into `text`, empty when no letter stands at `at`. `at` may equal the
    // size, as after a comma that ends the line, but not exceed it, or substr throws.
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
        // Letters directly after the comma are not lost to a blank. Past this test at least one
        // blank or tab follows the comma, so text[comma + 1] below exists.
        if (letters == comma + 1 || code.empty())
            return false;
        std::string_view first = text[comma + 1] == '\t' ? "a tab" : "a blank";
        std::string written = std::string(",").append(code);
        found_.add(step, at(step, letters), code.size(), finding_kind::lost_code,
                   "the condition code " + quoted(code) + " is lost: varno reads the code right after the comma, "
                       "and here " + std::string(first) + " comes first; "
                       "no jump is written, " + without_jump(step) + "; write " + quoted(written),
                   {fix_in(step, at(step, comma + 1), letters - comma - 1, "", "Write " + quoted(written))});
        return true;
    }

    // A bare condition ends at its first comma, so a code written after a
    // later one, as in "cmp al,'a',NZ", is never read.
    void code_past_bare_comma(const line_step& step, std::size_t comma)
    {
        std::string_view text = step.remainder();
        std::size_t end = comment_start(text, comma, text.size());
        // `end` is npos when there is no comment. The loop still ends, because a failed find gives
        // npos, which is not below any `end`.
        for (std::size_t later = text.find(',', comma + 1); later < end; later = text.find(',', later + 1)) {
            std::string_view code = letters_at(text, later + 1);
            if (code.empty() || unpaired_quote(text, comma + 1, later) != std::string_view::npos)
                continue;
            // For "cmp al,'a',NZ" the condition is "cmp al"; the comma after 'a' is followed by
            // NZ, and the fix gives "<cmp al,'a'>,NZ". Only the first such comma is reported.
            found_.add(step, at(step, later + 1), code.size(), finding_kind::lost_code,
                       "the condition code " + quoted(code) + " is lost: a condition without '<' '>' ends at its "
                       "first comma, so varno takes " + quoted(step.condition) + " as the instruction and finds no "
                       "code; no jump is written, " + without_jump(step) +
                       "; put an instruction with commas in '<' and '>'",
                       bracketing(step, step.layout.condition, later));
            return;
        }
    }

    // Puts text[from, to) of the remainder in '<' '>', unless a '>' in it
    // would end the brackets early.
    std::vector<fix> bracketing(const line_step& step, std::size_t from, std::size_t to)
    {
        std::string_view text = step.remainder();
        // The walk also stops at a quote without a partner, so that too leaves the finding without
        // a fix. A '>' inside a quoted string does no harm.
        std::size_t close = walk_outside_quotes(text, from, to, [](char c, std::size_t) { return c == '>'; });
        if (close != std::string_view::npos)
            return {};
        std::string instruction(text.substr(from, to - from));
        // Both insertions are given as positions in the unchanged line; the second does not count
        // the '<' that the first puts in.
        return {fix {"Write " + quoted("<" + instruction + ">"),
                     {edit_in(step, at(step, from), 0, "<"), edit_in(step, at(step, to), 0, ">")}}};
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
        std::vector<fix> fixes;
        // CXZ is asked for first, since jcxz has no opposite and the next test would not know it
        // as a code. That test offers the upper-case form only if it makes a real jump: "nz"
        // becomes "NZ". What is left in a bare condition is mostly an operand, as "bl" in "cmp
        // al,bl".
        if (upper == "CXZ")
            text += "; CXZ serves only .BREAK and .CNTNU, whose jump is jcxz";
        else if (upper != step.code && is_8086_jump(inverted_jump(upper))) {
            text += "; codes are upper case: " + quoted(upper);
            fixes.push_back(fix_in(step, at(step, code_at), step.code.size(), upper, "Write " + quoted(upper)));
        }
        else if (!step.layout.bracketed)
            text += "; a condition without '<' '>' ends at its first comma, so varno takes " + quoted(step.condition) +
                    " as the instruction and " + quoted(step.code) + " as the code; put an instruction with commas "
                    "in '<' and '>'";
        found_.add(step, at(step, code_at), step.code.size(), finding_kind::invalid_jump, text, std::move(fixes));
    }

    static bool is_code_like(std::string_view word)
    {
        std::string upper = upper_case(word);
        // Testing the opposite jump serves for directives of either direction, because the list
        // holds both of each pair. CXZ has no pair and is named by itself.
        return !upper.empty() && (upper == "CXZ" || is_8086_jump(std::string(inverted_jump(upper))));
    }

    // A code written without its comma: after the '>' (varno reads nothing
    // there), or as the last word of a bare condition (varno takes it as a
    // part of the instruction).
    bool missing_comma(const line_step& step, const directive_layout& layout)
    {
        std::string_view text = step.remainder();
        std::size_t end = comment_start(text, layout.condition, text.size());
        if (end == std::string_view::npos)
            end = text.size();
        while (end > layout.condition && is_whitespace(static_cast<unsigned char>(text[end - 1])))
            --end;
        std::size_t word = end;
        while (word > layout.condition && is_letter(static_cast<unsigned char>(text[word - 1])))
            --word;
        if (word == end || !is_code_like(text.substr(word, end - word)))
            return false;
        std::string_view code = text.substr(word, end - word);
        if (layout.bracketed) {
            std::size_t close = skip_blanks_back(text, word);
            // Only blanks may stand between the word and the very '>' that closed the condition.
            // In "<or al,al> nz", counted from the '<', stop is 9, close 10 and word 11; the fix
            // replaces bytes 10 to 12 with ",NZ".
            if (close <= layout.condition || text[close - 1] != '>' || close - 1 != layout.stop)
                return false;
            std::string written = "," + upper_case(code);
            found_.add(step, at(step, word), code.size(), finding_kind::missing_comma,
                       "the condition code " + quoted(code) + " after '>' is lost: varno reads a code only after a "
                       "comma; no jump is written, " + without_jump(step) + "; write " + quoted(">" + written),
                       {fix_in(step, at(step, close), end - close, written, "Write " + quoted(">" + written))});
            return true;
        }
        // When the word begins the condition, skipping back goes past its start and the length
        // wraps around. substr cuts that to the end of the text, and the first test below then
        // turns the line away.
        std::string_view instruction = text.substr(layout.condition, skip_blanks_back(text, word) - layout.condition);
        // The word could also be an operand, so it must be in upper case and follow an instruction
        // that already has a blank in it: "dec cx NZ" is reported, "inc C" is not.
        if (word == layout.condition || code != upper_case(code) || instruction.find_first_of(" \t") == std::string_view::npos)
            return false;
        std::size_t blanks = skip_blanks_back(text, word);
        std::string written = std::string(instruction).append(",").append(code);
        found_.add(step, at(step, word), code.size(), finding_kind::missing_comma,
                   "the condition code " + quoted(code) + " has no comma before it: varno takes it as a part of the "
                   "instruction " + quoted(std::string(instruction).append(" ").append(code)) + ", which the assembler "
                   "rejects, and writes no jump; write " + quoted(written),
                   {fix_in(step, at(step, blanks), word - blanks, ",", "Write " + quoted(written))});
        return true;
    }

    // Stops only at index 0, not at the condition's start; callers that need that bound test it
    // themselves.
    static std::size_t skip_blanks_back(std::string_view text, std::size_t at)
    {
        while (at > 0 && is_blank_or_tab(text[at - 1]))
            --at;
        return at;
    }

    // An instruction that only sets flags, with no code to use them: almost
    // always a code forgotten.
    void unused_flags(const line_step& step, const directive_layout& layout)
    {
        std::string_view condition = step.condition;
        std::size_t comment = comment_start(condition, 0, condition.size());
        if (comment != std::string_view::npos)
            condition = condition.substr(0, comment);
        std::size_t start = skip_whitespace(condition, 0);
        std::size_t end = start;
        while (end < condition.size() && is_letter(static_cast<unsigned char>(condition[end])))
            ++end;
        std::string mnemonic = upper_case(condition.substr(start, end - start));
        std::string_view operands = condition.substr(end);
        // OR and AND change their operand unless both operands are the same, so only then are the
        // flags their sole result.
        bool flags_only = mnemonic == "CMP" || mnemonic == "TEST" ||
                          ((mnemonic == "OR" || mnemonic == "AND") && same_operands(operands));
        // Whitespace must follow the letters, so a name such as "test_1" is not taken for TEST,
        // nor is a mnemonic standing alone.
        if (!flags_only || end == condition.size() || !is_whitespace(static_cast<unsigned char>(condition[end])))
            return;
        std::string example(trimmed(condition));
        if (layout.bracketed)
            example.insert(0, 1, '<').append(1, '>');
        example.append(",E");
        found_.add(step, at(step, layout.condition + start), finding_kind::unused_flags,
                   quoted(trimmed(condition)) + " only sets flags, and no condition code follows to use them: no "
                   "jump is written, " + without_jump(step) + "; write the code after a comma, as "
                   "in " + quoted(example));
    }

    // "al,al": one operand twice, which leaves it as it was.
    static bool same_operands(std::string_view operands)
    {
        std::size_t comma = operands.find(',');
        if (comma == std::string_view::npos)
            return false;
        std::string first = upper_case(trimmed(operands.substr(0, comma)));
        // Without the test for an empty first operand, a lone "," would count as one operand
        // written twice.
        return !first.empty() && first == upper_case(trimmed(operands.substr(comma + 1)));
    }
};

} // namespace

// The check keeps a reference to `found`, so the list has to outlive the observer returned.
std::unique_ptr<line_observer> condition_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
