#include "driver/line_steps.h"

#include "io/decimal.h"
#include "io/line_reader.h"
#include "io/text_sink.h"
#include "expand/expand_line.h"
#include "expand/write_label.h"

// "\r%d": written in place, as the one text it is.
static void show_progress(diagnostics& report, std::int64_t number)
{
    char* text = make_room(report.standard_error, 1 + max_decimal_length);
    *text = '\r';
    end_text(report.standard_error, write_decimal(text + 1, number));
}

static constexpr std::int64_t progress_interval = 20;

void count_line(diagnostics& report)
{
    ++report.line_number;
    if (report.line_number % progress_interval == 0)
        show_progress(report, report.line_number);
}

void count_lines(diagnostics& report, std::int64_t count)
{
    std::int64_t first = report.line_number + 1;
    report.line_number += count;
    std::int64_t shown = (first + progress_interval - 1) / progress_interval * progress_interval;
    for (; shown <= report.line_number; shown += progress_interval)
        show_progress(report, shown);
}

void process_line(run_state& run, line_done& done)
{
    done.line = current_line(run.reader);
    done.label = split_label(done.line);
    if (done.label.end > 0) {
        write_label(run.output, done.line, done.label);
        drop_line_prefix(run.reader, done.label.end);
    }
    done.directive = expand_line(run, current_line(run.reader));
}
