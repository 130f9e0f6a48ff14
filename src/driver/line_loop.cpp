#include "driver/line_loop.h"

#include <string>

#include "analysis/split_label.h"
#include "driver/file_names.h"
#include "io/decimal.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/line_scan.h"
#include "io/text_sink.h"
#include "expand/expand_line.h"

// "\r%d": written in place, as the one text it is.
static void show_progress()
{
    char* text = make_room(standard_error, 1 + max_decimal_length);
    *text = '\r';
    end_text(standard_error, write_decimal(text + 1, line_number));
}

static void count_line()
{
    ++line_number;
    if (line_number % 20 == 0)
        show_progress();
}

void process_line()
{
    count_line();
    split_label();
    expand_line(current_line());
}

// A line is written as it stands when no label begins it (its first byte
// cannot start one) and its first word cannot be a keyword (every keyword
// begins with a dot, and no dot follows the blanks).  Sixteen blanks are as
// many as the scan counts, so a line with more takes the general road.
static bool is_plain(const line_scan& scan)
{
    return !is_label_char(static_cast<unsigned char>(line_start[0])) && scan.blanks < 16 &&
           line_start[scan.blanks] != '.';
}

// What the one-pass road did with the next line.
enum class one_pass {
    finished, // a plain line, taken and written
    taken,    // taken, and it goes on as the reader's lines do
    declined, // not taken: the reader's own road takes it
};

// The road of nearly every line: found and copied to the output in one
// pass.  A plain line is then done once its line feed becomes CR LF; the
// copy of any other is written over.
static one_pass take_line_in_one_pass()
{
    char* copy = make_room(output_file, line_scan_reach);
    line_scan scan = take_line_copying(copy);
    if (scan.length == 0)
        return one_pass::declined;
    if (!is_plain(scan))
        return one_pass::taken;
    count_line();
    copy[scan.length - 1] = '\r';
    copy[scan.length] = '\n';
    end_text(output_file, copy + scan.length + 1);
    return one_pass::finished;
}

// Never inlined into main: the compiler optimises main, which runs once, for
// size, and the loop that runs for every line must not share that fate.
[[gnu::noinline]] void run_line_loop()
{
    bool read_fault_reported = false;
    for (;;) {
        one_pass road = take_line_in_one_pass();
        if (road == one_pass::finished)
            continue;
        if (road == one_pass::declined) {
            if (!read_line())
                break;
            if (source_file.read_failed && !read_fault_reported) {
                report_file_fault("Can't read", source_name);
                read_fault_reported = true;
            }
        }
        process_line();
    }
    if (source_file.read_failed && !read_fault_reported)
        report_file_fault("Can't read", source_name);
}
