#include "io/os_arguments.h"

#include <windows.h>

#include "io/command_line_words.h"
#include "io/os_wide_text.h"

// The C runtime's own argv is in the ANSI code page, which loses every
// character outside it; the command line itself, in UTF-16, keeps them all.
std::vector<std::string> os_arguments(int, char**)
{
    return command_line_words(utf8_text(GetCommandLineW()));
}
