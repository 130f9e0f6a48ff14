#include "io/out_of_memory.h"

#include <new>

#include "io/os_layer.h"
#include "io/os_output_file.h"

// A global, as the handler operator new calls takes no argument: the
// diagnostics of the run the handler was installed for.
static diagnostics* reported_to = nullptr;

// Called by operator new when the system refuses memory, in place of
// throwing std::bad_alloc: nothing is unwound, and nothing here allocates.
[[noreturn]] static void end_for_lack_of_memory()
{
    report_out_of_memory(*reported_to);
    os_abandon_output();
    os_end_process(exit_status(*reported_to));
}

void install_out_of_memory_handler(diagnostics& report)
{
    reported_to = &report;
    std::set_new_handler(end_for_lack_of_memory);
}

// The message and status of install_out_of_memory_message, for the same
// reason globals.
static std::string_view message_to_write;
static int status_to_end_with = 0;

[[noreturn]] static void end_with_message()
{
    os_write_all(2, message_to_write.data(), message_to_write.size());
    os_end_process(status_to_end_with);
}

void install_out_of_memory_message(std::string_view message, int status)
{
    message_to_write = message;
    status_to_end_with = status;
    std::set_new_handler(end_with_message);
}
