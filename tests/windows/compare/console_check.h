// A name in another script, shown in a console: wine gives a program
// started on a terminal a console of its own, so the message goes through
// the console's wide-character call and reaches the terminal as the
// characters it names, whatever the console's code page.
#pragma once

#include <string>

bool check_console(const std::string& windows_varno, const std::string& wine);
