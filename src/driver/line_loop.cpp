#include "driver/line_loop.h"

#include <string>

#include "analysis/split_label.h"
#include "driver/file_names.h"
#include "driver/io/decimal.h"
#include "driver/io/diagnostics.h"
#include "driver/io/line_reader.h"
#include "driver/io/text_sink.h"
#include "expand/expand_line.h"

// "\r%d": written in place, as the one text it is.
static void show_progress()
{
    char* text = make_room(standard_error, 1 + max_decimal_length);
    *text = '\r';
    end_text(standard_error, write_decimal(text + 1, line_number));
}

void process_line()
{
    ++line_number;
    if (line_number % 20 == 0)
        show_progress();
    split_label();
    expand_line(current_line());
}

// Never inlined into main: the compiler optimises main, which runs once, for
// size, and the loop that runs for every line must not share that fate.
[[gnu::noinline]] void run_line_loop()
{
    bool read_fault_reported = false;
    while (read_line()) {
        if (source_file.read_failed && !read_fault_reported) {
            report_file_fault("Can't read", source_name);
            read_fault_reported = true;
        }
        process_line();
    }
    if (source_file.read_failed && !read_fault_reported)
        report_file_fault("Can't read", source_name);
}
