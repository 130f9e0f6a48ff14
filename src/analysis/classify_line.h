// Directive recognition: is the first word of a line one of the twelve
// keywords, and if so, which indentation, condition instruction and
// condition code does the line carry.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/directive_table.h"

// True when, after any leading whitespace, the keyword's bytes come next and
// are followed by whitespace.
bool match_keyword(std::string_view text, std::string_view keyword);

// What classify_line makes of a line.  The pieces are views of the line it
// was given, valid as long as that line: the expansion uses them at once, so
// they are never copied.  All three are empty for a line that is no
// directive.
struct directive_line {
    directive_kind kind = DIR_NONE;
    const directive_row* row = nullptr; // its row in directive_table, for a directive
    std::string_view indent;    // the whitespace before the keyword
    std::string_view condition; // the instruction, without its "<" and ">"
    std::string_view code;      // the letters just past the comma after it
};

directive_line classify_line(std::string_view text);
