// A condition written as an expression, as other assemblers' structured
// directives take it: ".IF ax == bx", ".WHILE cx != 0", ".BREAK .IF al == 0",
// ".IF ZERO?".  varno takes the condition for an instruction and copies it
// as it stands, so the assembler rejects it (or, for "ax < bx" and the
// like, may read it as something else), and no jump is written.  The
// fix writes the compare and the code: "<cmp ax,bx>,E".
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/char_classes.h"
#include "lint/checks.h"
#include "lint/directive_layout.h"
#include "lint/message_text.h"
#include "lint/step_fix.h"

namespace {

// A comparison and the codes for when it holds: one, or, where the
// operator leaves the signedness open, the unsigned and the signed one.
struct comparison {
    std::string_view op;
    std::string_view unsigned_code;
    std::string_view signed_code; // empty when the operator says all
};

// Longest first, so that "<=" is not taken for "<".
constexpr std::array<comparison, 6> comparisons = {{
    {"==", "E", ""},
    {"!=", "NE", ""},
    {"<=", "BE", "LE"},
    {">=", "AE", "GE"},
    {"<", "B", "L"},
    {">", "A", "G"},
}};

// Flag tests as other assemblers write them, and varno's code for each.
struct flag_test {
    std::string_view word;
    std::string_view code;
    std::string_view code_when_not;
};

constexpr std::array<flag_test, 5> flag_tests = {{
    {"ZERO?", "Z", "NZ"},
    {"CARRY?", "C", "NC"},
    {"SIGN?", "S", "NS"},
    {"OVERFLOW?", "O", "NO"},
    {"PARITY?", "P", "NP"},
}};

// Without one pair of parentheses around the whole.
std::string_view unwrapped(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')' &&
        text.find_first_of("()", 1) == text.size() - 1)
        return trimmed(text.substr(1, text.size() - 2));
    return text;
}

// Where an operator of `text` stands outside quotes: the first of the
// comparisons, or "&&" and "||", which join two of them.  Shifts ("<<",
// ">>") are parts of an operand.
struct operator_place {
    std::size_t at = std::string_view::npos;
    std::size_t length = 0;
    const comparison* compared = nullptr; // nullptr for "&&" and "||"
};

// The first place outside quotes where `matches` holds.
template <typename predicate>
std::size_t first_outside_quotes(std::string_view text, predicate matches)
{
    std::size_t at = walk_outside_quotes(text, 0, text.size(), [&](char, std::size_t at) { return matches(at); });
    return at < text.size() && text[at] != '\'' && text[at] != '"' ? at : std::string_view::npos;
}

operator_place find_operator(std::string_view text)
{
    std::size_t joined = first_outside_quotes(text, [&](std::size_t at) {
        std::string_view rest = text.substr(at);
        return rest.starts_with("&&") || rest.starts_with("||");
    });
    if (joined != std::string_view::npos)
        return {joined, 2, nullptr};
    operator_place found;
    first_outside_quotes(text, [&](std::size_t at) {
        std::string_view rest = text.substr(at);
        if (rest.starts_with("<<") || rest.starts_with(">>") || (at > 0 && (text[at - 1] == '<' || text[at - 1] == '>')))
            return false;
        for (const comparison& each : comparisons)
            if (rest.starts_with(each.op)) {
                found = {at, each.op.size(), &each};
                return true;
            }
        return false;
    });
    return found;
}

// The flag test that `text` is, "!" before it turning it round.
std::optional<std::string_view> flag_code(std::string_view text)
{
    bool negated = text.starts_with('!');
    std::string upper = upper_case(trimmed(text.substr(negated ? 1 : 0)));
    for (const flag_test& each : flag_tests)
        if (upper == each.word)
            return negated ? each.code_when_not : each.code;
    return std::nullopt;
}

// The ".IF" that other assemblers put after .BREAK and .CONTINUE.
std::size_t after_if_word(std::string_view text)
{
    if (text.size() >= 4 && text[0] == '.' && lowered(text[1]) == 'i' && lowered(text[2]) == 'f' &&
        is_whitespace(static_cast<unsigned char>(text[3])))
        return skip_whitespace(text, 3);
    return 0;
}

bool has_operator_byte(std::string_view text)
{
    for (char c : text)
        switch (c) {
        case '=':
        case '<':
        case '>':
        case '!':
        case '?':
        case '&':
        case '|': return true;
        default: break;
        }
    return false;
}

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (step.row == nullptr || step.row->jump == code_jump::none || !step.layout.has_operands)
            return;
        // Nearly every condition is an instruction, with no byte that
        // an expression or a flag test needs.
        if (!has_operator_byte(step.condition))
            return;
        const directive_layout& layout = step.layout;
        if (layout.comma && !layout.comma_in_comment)
            return; // a code is written: the condition is meant as an instruction
        std::string_view text = step.remainder();
        std::size_t from = layout.bracketed ? layout.condition - 1 : layout.condition;
        std::size_t end = layout.bracketed ? layout.stop : text.size();
        std::size_t comment = comment_start(text, layout.condition, end);
        if (comment != std::string_view::npos)
            end = comment;
        if (layout.bracketed && (layout.stop >= text.size() || text[layout.stop] != '>'))
            return; // never closed: a finding of its own
        std::string_view inside = trimmed(text.substr(layout.condition, end - layout.condition));
        std::size_t inside_at = text.find(inside, layout.condition);
        std::size_t to = layout.bracketed ? layout.stop + 1 : inside_at + inside.size();
        std::size_t skip = after_if_word(inside);
        inside.remove_prefix(skip);
        judge(step, inside, from, to);
    }

private:
    finding_list& found_;

    void judge(const line_step& step, std::string_view condition, std::size_t from, std::size_t to)
    {
        std::string_view expression = unwrapped(condition);
        std::string_view shown = step.remainder().substr(from, to - from);
        if (std::optional<std::string_view> code = flag_code(expression)) {
            std::string written(",");
            written += *code;
            report(step, from, to, shown, "tests a flag as other assemblers write it", {{written, ""}});
            return;
        }
        operator_place place = find_operator(expression);
        if (place.at == std::string_view::npos)
            return;
        if (place.compared == nullptr) {
            report(step, from, to, shown, "joins two tests as other assemblers do; varno has no such operator, so "
                   "test each in a directive of its own", {});
            return;
        }
        std::string_view left = trimmed(expression.substr(0, place.at));
        std::string_view right = trimmed(expression.substr(place.at + place.length));
        if (left.empty() || right.empty() || left.find(',') != std::string_view::npos ||
            right.find(',') != std::string_view::npos || find_operator(right).at != std::string_view::npos)
            return;
        std::string compare = "<cmp " + std::string(left) + "," + std::string(right) + ">,";
        const comparison& compared = *place.compared;
        if (compared.signed_code.empty()) {
            report(step, from, to, shown, "is an expression as other assemblers write it",
                   {{compare + std::string(compared.unsigned_code), ""}});
            return;
        }
        report(step, from, to, shown, "is an expression as other assemblers write it, and " +
               quoted(compared.op) + " leaves open whether the operands are signed",
               {{compare + std::string(compared.unsigned_code), "unsigned"},
                {compare + std::string(compared.signed_code), "signed"}});
    }

    struct choice {
        std::string written;
        std::string_view signedness; // "unsigned", "signed", or empty when the operator says all
    };

    void report(const line_step& step, std::size_t from, std::size_t to, std::string_view shown, std::string what,
                const std::vector<choice>& choices)
    {
        std::string text = quoted(shown) + " " + what + ": varno takes it as an instruction, copies it as it "
                           "stands, which the assembler rejects or reads otherwise, and writes no jump, " +
                           std::string(step.row->without_jump);
        std::vector<fix> fixes;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const choice& each = choices[i];
            text += i == 0 ? "; write " : ", or ";
            text += quoted(each.written);
            if (!each.signedness.empty())
                text += " for " + std::string(each.signedness) + " operands";
            std::string title = "Write " + quoted(each.written);
            if (!each.signedness.empty())
                title += " (" + std::string(each.signedness) + ")";
            fixes.push_back(fix_in(step, step.label_length + from, to - from, each.written, std::move(title)));
        }
        found_.add(step, step.label_length + from, to - from, finding_kind::expression_condition, std::move(text),
                   std::move(fixes));
    }
};

} // namespace

std::unique_ptr<line_observer> expression_condition_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
