#include "driver/process_source.h"

#include "driver/file_names.h"
#include "io/diagnostics.h"
#include "io/line_reader.h"
#include "io/os_layer.h"
#include "io/os_temporary_file.h"
#include "io/text_sink.h"
#include "driver/line_loop.h"

int process_source()
{
    run_line_loop();
    write_lines_crlf(standard_error, "\r             \r");
    if (source_file.fd >= 0)
        os_close(source_file.fd);
    bool written = close_sink(output_file);
    // Only a whole output takes the place of NAME.ASM; after a failed read
    // or write the previous one stays as it was.
    if (written && !source_file.read_failed)
        written = os_install_temporary();
    else
        os_remove_temporary();
    if (!written)
        report_file_fault("Can't write", output_name);
    return exit_status();
}
