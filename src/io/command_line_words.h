// The words of a command line given as one string, as Windows splits it
// for a program (CommandLineToArgvW; the C runtime differs only in two
// quotes inside a quoted part).  Blanks and tabs separate words outside
// quotes; 2n backslashes before a quote are n backslashes, and the quote
// opens or closes a quoted part; 2n+1 are n backslashes and a quote;
// backslashes before anything else are themselves; inside a quoted part two
// quotes are one quote that also ends the part.  The first word, the
// program's name, ends at the next blank or tab, or, when it begins with a
// quote, at the next quote, with no backslash rule.  Only ASCII characters
// have a meaning, so the text may be UTF-8.
//
// Pure text, so that it is tested on every system; the Windows system-call
// files use it rather than CommandLineToArgvW, which would load the shell's
// library into every run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words after the program's name.
std::vector<std::string> command_line_words(std::string_view command_line);
