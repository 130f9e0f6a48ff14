#include "driver/process_source.h"

#include "driver/file_names.h"
#include "driver/io/diagnostics.h"
#include "driver/io/line_reader.h"
#include "driver/io/os_layer.h"
#include "driver/io/text_sink.h"
#include "driver/line_loop.h"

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
