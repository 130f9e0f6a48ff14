#include "driver/run_on_files.h"

#include "driver/process_source.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/os_layer.h"
#include "io/os_output_file.h"
#include "io/text_sink.h"

int run_on_files(run_state& run)
{
    int source_fd = os_open_source(run.names.source);
    if (source_fd < 0)
        fail_open(run.report, run.names.source);
    int output_fd = os_open_output(run.names.output, source_fd);
    if (output_fd == output_refused)
        fail_open(run.report, run.names.output);

    attach_source(run.reader, source_fd);
    // Without a temporary file the run still reports on the whole source,
    // and "Can't write" at the end.
    if (output_fd == output_lost)
        attach_lost_sink(run.output);
    else
        attach_sink(run.output, output_fd, true);
    return process_source(run);
}
