/*
 * Drives varno's line step over the source and describes each step to the observers. Before a step
 * the window is topped up and the state the step may change is noted; after it, the reader's new
 * place tells which bytes were taken. The captured output and errors are cleared for each step, so
 * they hold that step's text alone. When a step delivers nothing, the rest of the source is looked
 * at for text after a Control-Z, and the observers get the end of the run.
 */
#include "lint/traced_run.h"

#include <memory>
#include <string>

#include "analysis/char_classes.h"
#include "driver/line_loop.h"
#include "driver/run_state.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/text_sink.h"
#include "lint/source_window.h"

namespace {

// The order matters: a Control-Z that is also the last byte of the source counts as control_z, not
// as the end of input. What fits none of the tests was cut by the reader for its length.
line_end how_it_ended(const line_step& step, bool input_ended)
{
    if (step.read.ends_with('\n'))
        return line_end::line_feed;
    if (!step.taken.empty() && static_cast<unsigned char>(step.taken.back()) == control_z)
        return line_end::control_z;
    if (input_ended)
        return line_end::end_of_input;
    return line_end::length_limit;
}

// varno's report is "\r%d: %s" and a line end; the message is the rest.
std::string_view message_of(std::string_view errors)
{
    // The first ": " is the one after the line number, so "\r12: bad: x\n" gives "bad: x" and a
    // later colon stays in the message.
    std::size_t colon = errors.find(": ");
    if (colon == std::string_view::npos)
        return errors;
    std::string_view message = errors.substr(colon + 2);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.remove_suffix(1);
    return message;
}

// Padding that DOS editors put after the end mark: more Control-Z's, line
// ends, blanks, NUL bytes.
bool is_padding(char c)
{
    return static_cast<unsigned char>(c) == control_z || c == '\0' || is_whitespace(static_cast<unsigned char>(c));
}

// After a read that delivered nothing: the Control-Z that ended the input,
// if one did, past any carriage returns the read took before it; and then
// the rest of the source, read to its end for the last line it holds.
void note_stop(source_window& window, std::size_t read_start, column_count count, run_end& end)
{
    // `count` is a copy, moved on here without touching the caller's. What make_ready returns can
    // be ignored, as the reader is not used again.
    std::size_t at = read_start;
    window.make_ready(at);
    std::string_view rest = window.from(at);
    std::size_t returns = rest.find_first_not_of('\r');
    // Nothing but carriage returns before the end of the window means that no Control-Z stopped
    // the run, and `end` keeps its defaults.
    if (returns == std::string_view::npos || static_cast<unsigned char>(rest[returns]) != control_z)
        return;
    count.pass(rest.substr(0, returns));
    end.stopped_at_control_z = true;
    end.stop = count.at();
    at += returns + 1;
    count.pass(control_z);
    // Each round takes all that the window holds and steps past it, so the next make_ready can
    // refill; an empty rest is the end of the source.
    for (;;) {
        window.make_ready(at);
        rest = window.from(at);
        if (rest.empty())
            return;
        for (char c : rest) {
            if (!is_padding(c))
                end.last_line_left_out = count.at().line;
            count.pass(static_cast<unsigned char>(c));
        }
        at += rest.size();
    }
}

} // namespace

void trace_run(source_input& input, const std::vector<line_observer*>& observers)
{
    auto run = std::make_unique<run_state>();
    std::string output;
    std::string errors;
    capture_sink(run->output, &output, false);
    capture_sink(run->report.standard_error, &errors, false);

    source_window window(input);
    column_count count;
    std::size_t offset = 0;
    run_end end;
    line_done done;
    for (;;) {
        // Moved bytes leave the reader's pointers stale, so it is attached again. The first call
        // fills the empty window and so attaches the reader for the first time.
        if (window.make_ready(offset))
            attach_source_bytes(run->reader, window.from(offset));
        line_step step;
        step.start = offset;
        step.start_column = count;
        step.byte_before = window.byte_before(offset);
        step.depth_before = run->blocks.depth();
        if (step.depth_before > 0)
            step.top_before = run->blocks.top();
        step.labels_before = run->blocks.labels_taken();
        std::int64_t errors_before = run->report.error_count;
        output.clear();
        errors.clear();
        if (!watch_next_line(*run, done)) {
            note_stop(window, offset, count, end);
            break;
        }
        // The reader's pointer is the measure of what was taken, which can be more than done.line
        // holds, such as a dropped Control-Z.
        offset = step.end = window.offset_of(run->reader.next);
        step.taken = window.from(step.start).substr(0, step.end - step.start);
        step.read = done.line;
        // The window may have met the end of the input with lines still unread in it, so nothing
        // must be left after this step either.
        step.ended_by = how_it_ended(step, window.input_ended() && window.from(step.end).empty());
        step.varno_line = run->report.line_number;
        step.depth_after = run->blocks.depth();
        step.label_length = done.label.end;
        step.kind = done.directive.kind;
        if (step.kind != DIR_NONE) {
            step.row = done.directive.row;
            step.indent = done.directive.indent;
            step.condition = done.directive.condition;
            step.code = done.directive.code;
            step.layout = lay_out(step.remainder(), step.indent.size(), step.condition.size());
        }
        step.output = output;
        if (run->report.error_count > errors_before)
            step.diagnostic = message_of(errors);
        for (line_observer* observer : observers)
            observer->see(step);
        // Without a line feed the next step goes on along the same physical line: after 3 bytes
        // taken from byte column 1, it starts at byte column 4.
        if (step.ended_by == line_end::line_feed)
            count = column_count::at_line(step.start_column.at().line + 1);
        else
            count.pass(step.taken);
    }
    // Levels count from 1, so at(1) is asked for only when a block is open. The span points into
    // `run`, which is gone once this function returns.
    if (run->blocks.depth() > 0)
        end.open_blocks = {&run->blocks.at(1), static_cast<std::size_t>(run->blocks.depth())};
    for (line_observer* observer : observers)
        observer->finish(end);
}
