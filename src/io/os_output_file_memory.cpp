// The output file in memory.  A write to memory cannot fail halfway, so
// the file is written in place: no temporary file is needed to keep the
// previous one whole, and finishing has nothing to install.
#include "io/memory_files.h"
#include "io/os_output_file.h"

int os_open_output(const std::string& name, int source_fd)
{
    const std::string* source_name = memory_file_name(source_fd);
    if (source_name && *source_name == name)
        return output_refused;
    return create_memory_file(name);
}

bool os_finish_output(bool)
{
    return true;
}

void os_abandon_output()
{
}
