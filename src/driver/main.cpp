// varno NAME: reads NAME.A, writes NAME.ASM with every structured directive
// expanded into labels, condition instructions and jumps.
#include "driver/command_line.h"
#include "driver/file_names.h"
#include "driver/process_source.h"
#include "driver/run_state.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/os_arguments.h"
#include "io/os_layer.h"
#include "io/os_output_file.h"
#include "io/os_signals.h"
#include "io/os_temporary_file.h"
#include "io/out_of_memory.h"
#include "io/text_sink.h"

int main(int argc, char** argv)
{
    os_secure_standard_streams();
    os_ignore_broken_pipes();
    // The process's one run, on the stack: it lives until the process ends.
    run_state run;
    install_out_of_memory_handler(run.report);
    os_clean_up_before_ending_signals(os_remove_temporary);
    std::string command_text = command_line_text(os_arguments(argc, argv));
    std::string_view base_name = first_word(command_text);
    if (base_name.empty())
        show_usage(run.report);
    run.names = form_file_names(base_name);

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
    os_end_process(process_source(run));
}
