/*
 * Replays the source through the reader, line and block models and walks the output in step, each
 * expected piece having to stand exactly where the last one ended. For each line, check expects
 * the label part, then the plain rest or the directive's echo, and after the echo of a directive
 * that fits, the lines walk_expansion calls for. output_walk holds the position and the labels
 * seen, block_model the open blocks and their numbers; both advance with each line, so lines must
 * be taken in source order. The first broken property throws, and check_run turns it into the
 * verdict's text.
 */
#include "run_checker.h"

#include <algorithm>
#include <map>
#include <vector>

#include "block_model.h"
#include "error_report.h"
#include "line_model.h"
#include "reader_model.h"
#include "violation.h"

namespace {

// Every line feed of the output comes as CR LF, and no carriage return
// stands anywhere else (the reader drops every one from the source).
std::string without_line_end_carriage_returns(std::string_view output)
{
    std::string text;
    text.reserve(output.size());
    for (std::size_t i = 0; i < output.size(); ++i) {
        char c = output[i];
        if (c == '\r') {
            require(i + 1 < output.size() && output[i + 1] == '\n', "the output holds a CR that is not before LF");
            continue;
        }
        require(c != '\n' || (i > 0 && output[i - 1] == '\r'), "the output holds an LF without CR");
        text += c;
    }
    return text;
}

// A cursor over the output, already freed of its CRs, that also gathers the generated labels
// defined and jumped to. It holds only a view, so the text must outlive it, as output does in
// check.
class output_walk {
public:
    explicit output_walk(std::string_view text) : text_(text) {}

    void expect(std::string_view piece, const char* what)
    {
        // Near the end substr returns fewer bytes and the comparison fails, so at_ never passes
        // the end of the text.
        if (text_.substr(at_, piece.size()) != piece)
            throw oracle_violation(std::string(what) + " not found at output offset " + std::to_string(at_));
        at_ += piece.size();
    }

    void label_definition(char letter, std::int64_t number)
    {
        std::string name = label_name(letter, number);
        expect(":\n", "a generated label definition");
        int& count = definitions_[name];
        require(++count == 1, "a generated label is defined twice", name);
    }

    void jump(const modelled_line& line, std::string_view mnemonic, char letter, std::int64_t number)
    {
        expect(line.indent, "the indentation of a jump");
        expect(mnemonic, "a jump mnemonic");
        expect("\t", "the tab after a jump mnemonic");
        // Only noted here, since a jump past a block comes before its label; finish looks the
        // targets up.
        targets_.insert(label_name(letter, number));
        expect("\n", "the end of a jump");
    }

    void condition_if_any(const modelled_line& line)
    {
        if (line.condition.empty())
            return;
        expect(line.indent, "the indentation of a condition");
        expect(line.condition, "a condition instruction");
        expect("\n", "the end of a condition");
    }

    void finish(run_verdict& verdict) const
    {
        require(at_ == text_.size(), "the output holds more than its lines call for");
        for (const auto& [name, count] : definitions_)
            verdict.defined_labels.insert(name);
        // An open block has not yet written its closing labels, so jumps to them would be reported
        // wrongly. The caller must therefore set open_blocks before calling finish.
        if (verdict.open_blocks != 0)
            return;
        for (const std::string& target : targets_)
            require(definitions_.contains(target), "a generated jump names a label never defined", target);
    }

private:
    // "_", the letter, and a positive decimal number without leading zeros,
    // which must be the one the model expects.
    std::string label_name(char letter, std::int64_t expected)
    {
        expect(std::string{'_', letter}, "a generated label name");
        std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            ++at_;
        // The digits are taken in full before the comparison, so that the message shows the whole
        // wrong number, as in "f12 where f3 belongs".
        require(at_ > start && text_[start] != '0', "a generated label has no positive number");
        std::string name = letter + std::string(text_.substr(start, at_ - start));
        require(name == letter + std::to_string(expected), "a generated label has the wrong number",
                name + " where " + letter + std::to_string(expected) + " belongs");
        return name;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::map<std::string, int> definitions_;
    std::set<std::string> targets_;
};

// The conditional jump for the line's code, or "jmp" when it has none.
std::string jump_or_jmp(const modelled_line& line, std::string (*conditional)(std::string_view))
{
    return line.code.empty() ? "jmp" : conditional(line.code);
}

// The opener's and the branch's test: the condition, then the inverted jump
// past the block when there is a code.
void test_and_skip(const modelled_line& line, output_walk& walk, std::int64_t false_label)
{
    walk.condition_if_any(line);
    // The jump is taken when the code does not hold: code "E" and number 1 expect "jne", a tab and
    // "_f1". Without a code, control falls into the block.
    if (!line.code.empty())
        walk.jump(line, modelled_inverted_jump(line.code), 'f', false_label);
}

// Ends the branch before and starts the next one under a new number.
void next_branch(const modelled_line& line, output_walk& walk, block_model& blocks)
{
    modelled_block& chain = blocks.top();
    walk.jump(line, "jmp", 'e', chain.end_label);
    walk.label_definition('f', chain.false_label);
    // chain refers to the open block itself, so the .ELSEIF case reads this new number through
    // blocks.top(). The old one has to be written first, as the jump of the test before names it.
    chain.false_label = blocks.next_number();
}

void leave_or_restart(const modelled_line& line, output_walk& walk, const block_model& blocks, char letter)
{
    walk.condition_if_any(line);
    // A break and a continue use the same loop number and differ only in the letter: "f" stands
    // past the loop's end, "b" at its start.
    walk.jump(line, jump_or_jmp(line, modelled_direct_jump), letter, blocks.innermost_loop().false_label);
}

// What a directive that fits the open blocks writes after its echo.
void walk_expansion(const modelled_line& line, output_walk& walk, block_model& blocks)
{
    switch (line.kind) {
    case modelled_kind::if_open:
        test_and_skip(line, walk, blocks.open(line.kind).false_label);
        return;
    case modelled_kind::elseif:
        next_branch(line, walk, blocks);
        test_and_skip(line, walk, blocks.top().false_label);
        return;
    case modelled_kind::else_branch:
        next_branch(line, walk, blocks);
        return;
    case modelled_kind::endif:
        // After an .ELSE this number was drawn by next_branch and no jump names it; finish checks
        // only that jumps have labels, not the reverse.
        walk.label_definition('f', blocks.top().false_label);
        walk.label_definition('e', blocks.top().end_label);
        blocks.close();
        return;
    case modelled_kind::loop_open: {
        std::int64_t number = blocks.open(line.kind).false_label;
        walk.label_definition('b', number);
        test_and_skip(line, walk, number);
        return;
    }
    case modelled_kind::loop_break: leave_or_restart(line, walk, blocks, 'f'); return;
    case modelled_kind::loop_continue: leave_or_restart(line, walk, blocks, 'b'); return;
    case modelled_kind::loop_close:
        walk.condition_if_any(line);
        // Inverted, so the loop repeats until the code holds: ".UNTIL <cmp ax,1>,E" expects a
        // "jne" back to the "b" label. Without a code it repeats unconditionally.
        walk.jump(line, jump_or_jmp(line, modelled_inverted_jump), 'b', blocks.top().false_label);
        walk.label_definition('f', blocks.top().false_label);
        blocks.close();
        return;
    case modelled_kind::none: return;
    }
}

std::string echo_of(const modelled_line& line)
{
    std::string echo = ";" + line.rest;
    // The last line of a source, or one cut at the read limit, may lack its line feed.
    if (!echo.ends_with('\n'))
        echo += '\n';
    return echo;
}

void check_diagnostic(const error_report& report, std::int64_t number, const modelled_line& line)
{
    auto found = report.diagnostics.find(number);
    if (found == report.diagnostics.end())
        return;
    std::string_view expected = modelled_failure_message(line.kind);
    require(!expected.empty() && found->second == expected, "a diagnostic for a line that cannot raise it",
            std::to_string(number) + ": " + found->second);
}

void check_progress(const error_report& report, std::size_t lines)
{
    std::vector<std::int64_t> expected;
    // For example, 45 lines call for 20 and 40.
    for (std::size_t n = 20; n <= lines; n += 20)
        expected.push_back(static_cast<std::int64_t>(n));
    require(report.progress == expected, "the progress numbers are not every twentieth line");
}

void check(const run_result& run, run_verdict& verdict)
{
    std::vector<std::string> lines = expected_lines(run.source);
    error_report report = read_error_report(run.errors);
    verdict.lines = lines.size();
    verdict.diagnostics = report.diagnostics.size();
    check_progress(report, lines.size());
    // The map is sorted, so its last key is the highest line number.
    require(report.diagnostics.empty() || report.diagnostics.rbegin()->first <= static_cast<std::int64_t>(lines.size()),
            "a diagnostic names a line past the end");

    std::string output = without_line_end_carriage_returns(run.output);
    output_walk walk(output);
    block_model blocks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        modelled_line line = model_line(lines[i]);
        std::int64_t number = static_cast<std::int64_t>(i + 1);
        walk.expect(line.label_part, "a split-off label");
        if (line.kind == modelled_kind::none) {
            walk.expect(line.rest, line.plain() ? "a plain line" : "the rest of a labelled line");
            continue;
        }
        walk.expect(echo_of(line), "a directive's echo");
        check_diagnostic(report, number, line);
        bool fits = blocks.fits(line.kind);
        // Exactly one of the two must hold: the directive fits, or it has a diagnostic. One that
        // does not fit writes nothing after its echo and leaves the open blocks unchanged.
        require(fits != report.diagnostics.contains(number), "a directive's diagnostic does not match the open blocks",
                std::to_string(number));
        if (fits)
            walk_expansion(line, walk, blocks);
    }
    verdict.open_blocks = blocks.depth();
    walk.finish(verdict);
    int expected_status = static_cast<int>(std::min<std::size_t>(verdict.diagnostics, 255));
    require(run.status == expected_status, "the exit status is not the diagnostic count capped at 255",
            std::to_string(run.status) + " for " + std::to_string(verdict.diagnostics));
}

} // namespace

run_verdict check_run(const run_result& run)
{
    run_verdict verdict;
    try {
        check(run, verdict);
    } catch (const oracle_violation& violation) {
        // Only the first broken property is kept; the fields that check filled in before it stay
        // in the verdict.
        verdict.violation = violation.what();
    }
    return verdict;
}
