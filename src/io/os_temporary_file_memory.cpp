// In memory the output is written in place (os_output_file_memory.cpp), so
// there is never a temporary file.
#include "io/os_temporary_file.h"

int os_create_temporary(int, std::string_view, int)
{
    return -1;
}

bool os_install_temporary()
{
    return true;
}

void os_remove_temporary()
{
}
