// varno NAME: reads NAME.A, writes NAME.ASM with every structured directive
// expanded into labels, condition instructions and jumps.
#include "driver/command_line.h"
#include "driver/file_names.h"
#include "driver/run_on_files.h"
#include "driver/run_state.h"
#include "io/diagnostics.h"
#include "io/os_arguments.h"
#include "io/os_layer.h"
#include "io/os_output_file.h"
#include "io/os_signals.h"
#include "io/out_of_memory.h"

int main(int argc, char** argv)
{
    os_secure_standard_streams();
    os_ignore_broken_pipes();
    // The process's one run, on the stack: it lives until the process ends.
    run_state run;
    install_out_of_memory_handler(run.report);
    os_clean_up_before_ending_signals(os_abandon_output);
    std::string command_text = command_line_text(os_arguments(argc, argv));
    std::string_view base_name = first_word(command_text);
    if (base_name.empty())
        show_usage(run.report);
    run.names = form_file_names(base_name);
    os_end_process(run_on_files(run));
}
