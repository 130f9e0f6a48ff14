#include "driver/line_loop.h"

#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/line_scan.h"
#include "io/text_sink.h"
#include "driver/block_pass.h"
#include "driver/line_steps.h"

// A line is written as it stands when no label begins it (its first byte
// cannot start one) and its first word cannot be a keyword (every keyword
// begins with a dot, and no dot follows the blanks).  Sixteen blanks are as
// many as the scan counts, so a line with more takes the general road.
static bool is_plain(const char* line, const line_scan& scan)
{
    return !is_label_char(static_cast<unsigned char>(line[0])) && scan.blanks < 16 && line[scan.blanks] != '.';
}

// What the one-pass road did with the next line.
enum class one_pass {
    finished, // a plain line, taken and written
    taken,    // taken, and it goes on as the reader's lines do
    declined, // not taken: the reader's own road takes it
};

// The road of nearly every line: found and copied to the output in one
// pass.  A plain line is then written once its line feed becomes CR LF; the
// copy of any other is written over.
static one_pass take_line_in_one_pass(run_state& run)
{
    char* copy = make_room(run.output, line_scan_reach);
    line_scan scan = take_line_copying(run.reader, copy);
    if (scan.length == 0)
        return one_pass::declined;
    if (!is_plain(run.reader.line_start, scan))
        return one_pass::taken;
    copy[scan.length - 1] = '\r';
    copy[scan.length] = '\n';
    end_text(run.output, copy + scan.length + 1);
    return one_pass::finished;
}

// A failed read of the source is reported once: with the first line that
// arrives after it, or when the input ends.
static void report_read_fault_once(run_state& run)
{
    if (!run.reader.read_failed || run.read_fault_reported)
        return;
    report_file_fault(run.report, "Can't read", run.names.source);
    run.read_fault_reported = true;
}

line_road process_next_line_carefully(run_state& run, line_done& done)
{
    bool got = read_line(run.reader);
    report_read_fault_once(run);
    if (!got)
        return line_road::ended;
    // Counted before a diagnostic can name it.
    count_line(run.report);
    process_line(run, done);
    return line_road::processed;
}

line_road process_next_line(run_state& run, line_done& done)
{
    one_pass road = take_line_in_one_pass(run);
    if (road == one_pass::declined)
        return process_next_line_carefully(run, done);
    count_line(run.report);
    if (road == one_pass::finished)
        return line_road::plain;
    process_line(run, done);
    return line_road::processed;
}

bool watch_next_line(run_state& run, line_done& done)
{
    line_road road = process_next_line(run, done);
    if (road == line_road::plain)
        done = {current_line(run.reader), {}, {}};
    return road != line_road::ended;
}

// Never inlined into main: the compiler optimises main, which runs once, for
// size, and the loop that runs for every line must not share that fate.
[[gnu::noinline]] void run_line_loop(run_state& run)
{
    line_done done;
    for (;;) {
        if (take_lines_by_block(run, done))
            continue;
        if (process_next_line_carefully(run, done) == line_road::ended)
            return;
    }
}

void run_lines_one_at_a_time(run_state& run)
{
    line_done done;
    while (process_next_line_carefully(run, done) != line_road::ended) {
    }
}
