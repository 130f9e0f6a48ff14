#include "lint/replace_source.h"

#include "io/os_layer.h"
#include "io/os_output_file.h"
#include "io/os_temporary_file.h"

replace_result replace_source(const std::string& name, std::string_view bytes)
{
    // The source was read whole before: no descriptor of it is open, so
    // none stands for "the same file" here.
    int fd = os_open_output(name, -1);
    if (fd == output_refused)
        return replace_result::cannot_open;
    if (fd == output_lost)
        return replace_result::cannot_write;
    bool written = os_write_all(fd, bytes.data(), bytes.size());
    written = os_close(fd) && written;
    if (written)
        written = os_install_temporary();
    else
        os_remove_temporary();
    return written ? replace_result::replaced : replace_result::cannot_write;
}
