#include "lint/traced_run.h"

#include <string>

#include "analysis/classify_line.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/text_sink.h"
#include "driver/line_loop.h"
#include "driver/run_state.h"

namespace {

std::size_t reader_offset(const source_text& source)
{
    return static_cast<std::size_t>(reinterpret_cast<const char*>(source_file.next) - source.bytes().data());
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
    std::string output;
    std::string errors;
    reset_run_state();
    attach_source_bytes(source.bytes());
    capture_sink(output_file, &output, false);
    capture_sink(standard_error, &errors, false);

    run_end end;
    for (;;) {
        line_step step;
        step.start = reader_offset(source);
        if (!read_line()) {
            note_stop(source, step.start, end);
            break;
        }
        step.end = reader_offset(source);
        step.read.assign(current_line());
        step.ended_by = how_it_ended(source, step);
        step.continues_line = step.start > 0 && source.bytes()[step.start - 1] != '\n';
        step.depth_before = block_depth;
        if (block_depth > 0)
            step.top_before = top_block();
        step.labels_before = label_counter;
        std::int64_t errors_before = error_count;
        output.clear();
        errors.clear();

        process_line();

        step.varno_line = line_number;
        step.label_length = step.read.size() - line_length;
        // expand_line classified this remainder; asking again gives the same
        // kind and the same pieces.
        step.kind = classify_line(current_line());
        if (step.kind != DIR_NONE) {
            step.indent.assign(indent_text.view());
            step.condition.assign(condition_text.view());
            step.code.assign(condition_code.view());
        }
        step.output.swap(output);
        if (error_count > errors_before)
            step.diagnostic = message_of(errors);
        for (line_observer* observer : observers)
            observer->see(step);
    }
    for (std::int64_t level = 1; level <= block_depth; ++level)
        end.open_blocks.push_back(block_at(level));
    for (line_observer* observer : observers)
        observer->finish(end);
    attach_sink(standard_error, 2, false);
    attach_sink(output_file, -1, true);
}
