#include "driver/line_steps.h"

#include "io/copy_piece.h"
#include "io/progress_text.h"
#include "io/line_reader.h"
#include "io/text_sink.h"
#include "expand/expand_line.h"
#include "expand/write_label.h"

// "\r%d", as the one text it is.
static void show_progress(diagnostics& report, std::int64_t number)
{
    std::string_view text = progress_text_of(report.progress, number);
    char* room = make_room(report.standard_error, text.size());
    copy_piece(room, text.data(), text.size());
    end_text(report.standard_error, room + text.size());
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
    std::int64_t past = report.line_number % progress_interval;
    std::int64_t shown = report.line_number - past + progress_interval;
    report.line_number += count;
    if (past + count < progress_interval)
        return;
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
