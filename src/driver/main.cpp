// varno NAME: reads NAME.A, writes NAME.ASM with every structured directive
// expanded into labels, condition instructions and jumps.
#include "driver/command_line.h"
#include "driver/file_names.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/os_layer.h"
#include "io/os_output_file.h"
#include "io/os_signals.h"
#include "io/os_temporary_file.h"
#include "io/out_of_memory.h"
#include "io/text_sink.h"
#include "driver/process_source.h"

int main(int argc, char** argv)
{
    os_secure_standard_streams();
    os_ignore_broken_pipes();
    install_out_of_memory_handler();
    os_clean_up_before_ending_signals(os_remove_temporary);
    std::string command_text = command_line_text(argc, argv);
    std::string_view base_name = first_word(command_text);
    if (base_name.empty())
        show_usage();
    form_file_names(base_name);

    int source_fd = os_open_source(source_name);
    if (source_fd < 0)
        fail_open(source_name);
    int output_fd = os_open_output(output_name, source_fd);
    if (output_fd < 0)
        fail_open(output_name);

    attach_source(source_fd);
    attach_sink(output_file, output_fd, true);
    os_end_process(process_source());
}
