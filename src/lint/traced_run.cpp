#include "lint/traced_run.h"

#include <memory>
#include <string>

#include "driver/line_loop.h"
#include "driver/run_state.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/text_sink.h"

namespace {

std::size_t reader_offset(const source_text& source, const line_reader& reader)
{
    return static_cast<std::size_t>(reinterpret_cast<const char*>(reader.next) - source.bytes().data());
}

line_end how_it_ended(const source_text& source, const line_step& step)
{
    if (step.read.ends_with('\n'))
        return line_end::line_feed;
    if (step.end > step.start && source.bytes()[step.end - 1] == control_z)
        return line_end::control_z;
    if (step.end == source.size())
        return line_end::end_of_input;
    return line_end::length_limit;
}

// varno's report is "\r%d: %s" and a line end; the message is the rest.
std::string message_of(const std::string& errors)
{
    std::size_t colon = errors.find(": ");
    if (colon == std::string::npos)
        return errors;
    std::string message = errors.substr(colon + 2);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

// After a read that delivered nothing: the Control-Z that ended the input,
// if one did, past any carriage returns the read took before it.
void note_stop(const source_text& source, std::size_t read_start, run_end& end)
{
    std::size_t at = read_start;
    while (at < source.size() && source.bytes()[at] == '\r')
        ++at;
    end.stop_offset = at < source.size() ? at : source.size();
    end.stopped_at_control_z = at < source.size() && source.bytes()[at] == control_z;
}

} // namespace

std::size_t source_offset(const source_text& source, const line_step& step, std::size_t index)
{
    std::size_t stored = 0;
    for (std::size_t at = step.start; at < step.end; ++at) {
        char c = source.bytes()[at];
        if (c == '\r' || c == control_z)
            continue;
        if (stored == index)
            return at;
        ++stored;
    }
    return step.end;
}

void trace_run(const source_text& source, const std::vector<line_observer*>& observers)
{
    auto run = std::make_unique<run_state>();
    std::string output;
    std::string errors;
    attach_source_bytes(run->reader, source.bytes());
    capture_sink(run->output, &output, false);
    capture_sink(run->report.standard_error, &errors, false);

    run_end end;
    line_done done;
    for (;;) {
        line_step step;
        step.start = reader_offset(source, run->reader);
        step.depth_before = run->blocks.depth();
        if (step.depth_before > 0)
            step.top_before = run->blocks.top();
        step.labels_before = run->blocks.labels_taken();
        std::int64_t errors_before = run->report.error_count;
        output.clear();
        errors.clear();
        if (!watch_next_line(*run, done)) {
            note_stop(source, step.start, end);
            break;
        }
        step.end = reader_offset(source, run->reader);
        step.read.assign(done.line);
        step.ended_by = how_it_ended(source, step);
        step.continues_line = step.start > 0 && source.bytes()[step.start - 1] != '\n';
        step.varno_line = run->report.line_number;
        step.label_length = done.label.end;
        step.kind = done.directive.kind;
        step.row = done.directive.row;
        step.indent.assign(done.directive.indent);
        step.condition.assign(done.directive.condition);
        step.code.assign(done.directive.code);
        step.output.swap(output);
        if (run->report.error_count > errors_before)
            step.diagnostic = message_of(errors);
        for (line_observer* observer : observers)
            observer->see(step);
    }
    for (std::int64_t level = 1; level <= run->blocks.depth(); ++level)
        end.open_blocks.push_back(run->blocks.at(level));
    for (line_observer* observer : observers)
        observer->finish(end);
}
