/*
 * Collects the findings of the checks and writes each out as a warning line. The adding methods
 * build a finding from a step or from a place in the source and pass it to one list, which keeps
 * the order of discovery. File order is made only when sorted() is called, so checks may report in
 * whatever order they notice things.
 */
#include "lint/finding.h"

#include <algorithm>

#include "io/decimal.h"
#include "lint/step_fix.h"

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind without a name here.
std::string_view kind_name(finding_kind kind)
{
    switch (kind) {
    case finding_kind::lost_code: return "lost-code";
    case finding_kind::unclosed_condition: return "unclosed-condition";
    case finding_kind::invalid_jump: return "invalid-jump";
    case finding_kind::near_miss_directive: return "near-miss-directive";
    case finding_kind::keyword_at_end: return "keyword-at-end";
    case finding_kind::dead_branch: return "dead-branch";
    case finding_kind::block_mismatch: return "block-mismatch";
    case finding_kind::generated_label: return "generated-label";
    case finding_kind::local_label_scope: return "local-label-scope";
    case finding_kind::split_equ: return "split-equ";
    case finding_kind::early_end: return "early-end";
    case finding_kind::long_line_piece: return "long-line-piece";
    case finding_kind::unknown_directive: return "unknown-directive";
    case finding_kind::ignored_operands: return "ignored-operands";
    case finding_kind::missing_comma: return "missing-comma";
    case finding_kind::unused_flags: return "unused-flags";
    case finding_kind::hidden_byte: return "hidden-byte";
    case finding_kind::label_hides_directive: return "label-hides-directive";
    case finding_kind::expression_condition: return "expression-condition";
    }
    return "";
}

// The pointer looks into found.fixes, so the finding must outlive it and its fixes must stay
// unchanged.
const fix* sole_fix(const finding& found)
{
    return found.fixes.size() == 1 ? &found.fixes.front() : nullptr;
}

// The index counts from the start of the line as read, label included, and carries no fixes.
void finding_list::add(const line_step& step, std::size_t index, finding_kind kind, std::string text)
{
    add(step, index, word_length(step.read, index), kind, std::move(text));
}

void finding_list::add(const line_step& step, std::size_t index, std::size_t length, finding_kind kind,
                       std::string text, std::vector<fix> fixes)
{
    source_range range = range_in(step, index, length);
    // The position is the start of the range, and the fixes pass through sound_on_line before they
    // are stored.
    add(finding {range.start, kind, std::move(text), step.varno_line, range, std::nullopt,
                 sound_on_line(step, std::move(fixes))});
}

void finding_list::add_at(source_position at, finding_kind kind, std::string text, std::int64_t varno_line)
{
    // The range is empty, beginning and ending at the same place.
    add(finding {at, kind, std::move(text), varno_line, {at, at}, std::nullopt, {}});
}

void finding_list::add_at(source_range range, finding_kind kind, std::string text, std::int64_t varno_line)
{
    add(finding {range.start, kind, std::move(text), varno_line, range, std::nullopt, {}});
}

void finding_list::add(finding found)
{
    found_.push_back(std::move(found));
}

std::vector<finding> finding_list::sorted() const
{
    std::vector<finding> in_order = found_;
    // Works on a copy, so findings can still be added afterwards. Findings at the same line and
    // byte column keep the order they were added in.
    std::stable_sort(in_order.begin(), in_order.end(), [](const finding& a, const finding& b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.byte_column < b.at.byte_column;
    });
    return in_order;
}

std::string format_finding(std::string_view source_name, const finding& found, column_rule columns)
{
    std::string line(source_name);
    line += ':';
    line += decimal_text(found.at.line).view();
    line += ':';
    line += decimal_text(columns == column_rule::gnu ? found.at.column : found.at.byte_column).view();
    line += ": warning: ";
    line += found.text;
    if (found.varno_line != 0 && found.varno_line != found.at.line) {
        line += " (varno counts this as line ";
        line += decimal_text(found.varno_line).view();
        line += ')';
    }
    line += " [";
    line += kind_name(found.kind);
    line += "]\n";
    return line;
}
