// The program's arguments, as words in UTF-8.  A POSIX system hands them
// over as they are; Windows hands a program one string, which is split into
// words by the system's own rules (CommandLineToArgvW), so that quotes and
// backslashes mean what they mean to every other Windows program and a name
// in any script arrives whole.
#pragma once

#include <string>
#include <vector>

// The words after the program's own name.
std::vector<std::string> os_arguments(int argc, char** argv);
