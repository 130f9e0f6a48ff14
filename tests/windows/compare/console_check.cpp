#include "console_check.h"

#include <cstdlib>
#include <iostream>

#include "support/process.h"
#include "support/run_varno.h"

namespace {

std::string quoted(const std::string& word)
{
    std::string text = "'";
    for (char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

} // namespace

bool check_console(const std::string& windows_varno, const std::string& wine)
{
    // Japanese and Greek: outside every code page but UTF-8's.
    const std::string name = "\xe6\x97\xa5\xe6\x9c\xac\xce\xa9";
    const std::string expected = "Can't open " + name + ".A";
    scratch_directory folder;
    // The terminal's own characters are UTF-8, as on every current system.
    setenv("LANG", "C.UTF-8", 1);
    // script runs the command on a terminal of its own and passes on what
    // reaches it.
    process_run run = run_process(folder.path(), {"script", "-qec", quoted(wine) + " " + quoted(windows_varno) + " " + name,
                                                  "/dev/null"});
    bool shown = run.output.find(expected) != std::string::npos;
    std::cout << "the terminal showed: " << run.output << "\nexpected within it: " << expected << "\nstatus: " << run.status
              << "\n";
    return run.started && shown && run.status == 1;
}
