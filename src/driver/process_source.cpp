#include "driver/process_source.h"

#include "driver/diagnostics.h"
#include "driver/file_names.h"
#include "driver/line_loop.h"
#include "driver/line_reader.h"
#include "driver/os_layer.h"
#include "driver/text_sink.h"
#include "analysis/classify_line.h"
#include "expand/block_stack.h"

int process_source()
{
    run_line_loop();
    write_text(standard_error, "\r             \r");
    if (source_file.fd >= 0)
        os_close(source_file.fd);
    if (!close_sink(output_file))
        report_file_fault("Can't write", output_name);
    return exit_status();
}

void reset_run_state()
{
    line_number = 0;
    error_count = 0;
    line_length = 0;
    line_buffer[0] = '\0';
    reset_block_stack();
    reset_line_texts();
}
