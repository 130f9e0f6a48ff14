// Ctrl-C as wine delivers it (SIGINT to the process, which wine hands on
// as CTRL_C_EVENT) during a long run: the temporary file goes, the old
// NAME.ASM stays, and the process ends as a Windows program stopped by
// Ctrl-C does.  SIGTERM and SIGHUP, which end the process outright, leave
// no temporary file either.
#pragma once

#include <string>

bool check_interrupt(const std::string& windows_varno, const std::string& wine);
