#include "io/out_of_memory.h"

#include <new>

#include "io/diagnostics.h"
#include "io/os_layer.h"
#include "io/os_temporary_file.h"

// Called by operator new when the system refuses memory, in place of
// throwing std::bad_alloc: nothing is unwound, and nothing here allocates.
[[noreturn]] static void end_for_lack_of_memory()
{
    report_out_of_memory();
    os_remove_temporary();
    os_end_process(exit_status());
}

void install_out_of_memory_handler()
{
    std::set_new_handler(end_for_lack_of_memory);
}
