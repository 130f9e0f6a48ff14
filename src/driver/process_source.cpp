#include "driver/process_source.h"

#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/os_layer.h"
#include "io/os_output_file.h"
#include "io/text_sink.h"
#include "driver/line_loop.h"

int process_source(run_state& run, void (*line_loop)(run_state&))
{
    line_loop(run);
    write_lines_crlf(run.report.standard_error, "\r             \r");
    if (run.reader.fd >= 0)
        os_close(run.reader.fd);
    bool written = close_sink(run.output);
    // Only a whole output takes the place of NAME.ASM; after a failed read
    // or write the previous one stays as it was.
    bool whole = written && !run.reader.read_failed;
    if (!os_finish_output(whole) && whole)
        written = false;
    if (!written)
        report_file_fault(run.report, "Can't write", run.names.output);
    return exit_status(run.report);
}
