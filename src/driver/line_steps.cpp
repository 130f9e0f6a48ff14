/*
 * Shows the progress that is due and takes a counted line through its label to its expansion,
 * which sees only what is left after the label is dropped.
 */
#include "driver/line_steps.h"

#include <algorithm>

#include "io/progress_text.h"
#include "io/line_reader.h"
#include "io/text_sink.h"
#include "expand/expand_line.h"
#include "expand/write_label.h"

// "\r%d", as the one text it is.
static void show_progress(diagnostics& report, std::int64_t number)
{
    write_at_once(report.standard_error, progress_text_of(report.progress, number));
}

void show_due_progress(diagnostics& report)
{
    // The first multiple shown is never below 20. With 40 due and the count now at 85, the loop
    // shows 40, 60 and 80 and leaves 100 as next.
    std::int64_t shown = std::max(report.next_progress_line, progress_interval);
    for (; shown <= report.line_number; shown += progress_interval)
        show_progress(report, shown);
    report.next_progress_line = shown;
}

void process_line(run_state& run, line_done& done)
{
    done.line = current_line(run.reader);
    done.label = split_label(done.line);
    if (done.label.end > 0) {
        write_label(run.output, done.line, done.label);
        drop_line_prefix(run.reader, done.label.end);
    }
    expand_line(run, current_line(run.reader), done.directive);
}
