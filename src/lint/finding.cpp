#include "lint/finding.h"

#include <algorithm>

#include "io/decimal.h"
#include "lint/step_fix.h"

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

const fix* sole_fix(const finding& found)
{
    return found.fixes.size() == 1 ? &found.fixes.front() : nullptr;
}

void finding_list::add(const line_step& step, std::size_t index, finding_kind kind, std::string text)
{
    add(step, index, word_length(step.read, index), kind, std::move(text));
}

void finding_list::add(const line_step& step, std::size_t index, std::size_t length, finding_kind kind,
                       std::string text, std::vector<fix> fixes)
{
    source_range range = range_in(step, index, length);
    add(finding {range.start, kind, std::move(text), step.varno_line, range, std::nullopt,
                 sound_on_line(step, std::move(fixes))});
}

bool stands_before(const source_position& a, const source_position& b)
{
    return a.line != b.line ? a.line < b.line : a.byte_column < b.byte_column;
}

namespace {

// Of the findings added at the end of the file, at one place: those of the
// checks in the order of all_checks, each of which adds its own kind then,
// all after those of the run.
int end_rank(finding_kind kind)
{
    switch (kind) {
    case finding_kind::block_mismatch: return 1;
    case finding_kind::generated_label: return 2;
    case finding_kind::local_label_scope: return 3;
    case finding_kind::early_end: return 4;
    case finding_kind::unknown_directive: return 5;
    default: return 6;
    }
}

} // namespace

void finding_list::add_at(source_position at, finding_kind kind, std::string text, std::int64_t varno_line)
{
    add(finding {at, kind, std::move(text), varno_line, {at, at}, std::nullopt, {}});
}

void finding_list::add_at(source_range range, finding_kind kind, std::string text, std::int64_t varno_line)
{
    add(finding {range.start, kind, std::move(text), varno_line, range, std::nullopt, {}});
}

void finding_list::add(finding found)
{
    int rank = file_ended_ ? end_rank(found.kind) : 0;
    hold({std::move(found), rank});
}

void finding_list::add_as_at_end(finding found)
{
    int rank = end_rank(found.kind);
    hold({std::move(found), rank});
}

// Behind every held finding that does not go after it; nearly always at
// the end.
void finding_list::hold(held_finding found)
{
    auto goes_before = [](const held_finding& a, const held_finding& b) {
        if (stands_before(a.found.at, b.found.at) || stands_before(b.found.at, a.found.at))
            return stands_before(a.found.at, b.found.at);
        return a.end_rank < b.end_rank;
    };
    held_.insert(std::upper_bound(held_.begin(), held_.end(), found, goes_before), std::move(found));
    if (held_.size() >= many && floor_)
        send_up_to(floor_());
}

// What the run may still add at `from` goes after those held there, but
// not after those that go at the end.
void finding_list::send_up_to(source_position from)
{
    while (!held_.empty() && !stands_before(from, held_.front().found.at) &&
           (stands_before(held_.front().found.at, from) || held_.front().end_rank == 0)) {
        send_(held_.front().found);
        held_.pop_front();
    }
}

void finding_list::send_all()
{
    for (const held_finding& held : held_)
        send_(held.found);
    held_.clear();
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
