// Directive recognition: is the first word of a line one of the twelve
// keywords, and if so, which indentation, condition instruction and
// condition code does the line carry.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/directive_kind.h"

struct keyword_entry {
    std::string_view keyword;
    directive_kind kind;
};

// The twelve keywords and their kinds, byte for byte (case matters).
// Grouped by the letter after the dot, which leaves one to three keywords to
// compare for any word.  At most one keyword can match a word (whitespace
// must follow it), so the order within a group changes no result; .ENDIF,
// which closes every .IF, comes first among the E words to be found first.
inline constexpr keyword_entry keyword_table[] = {
    {".BREAK", DIR_BREAK},     {".CNTNU", DIR_CNTNU},      {".ENDIF", DIR_ENDIF},
    {".ELSEIF", DIR_ELSEIF},   {".ELSE", DIR_ELSE},        {".IF", DIR_IF},
    {".LOOP", DIR_LOOP_OPEN},  {".LEND", DIR_LOOP_CLOSE},  {".REPEAT", DIR_LOOP_OPEN},
    {".UNTIL", DIR_LOOP_CLOSE}, {".WHILE", DIR_LOOP_OPEN}, {".WEND", DIR_LOOP_CLOSE},
};

// True when, after any leading whitespace, the keyword's bytes come next and
// are followed by whitespace.
bool match_keyword(std::string_view text, std::string_view keyword);

// What classify_line makes of a line.  The pieces are views of the line it
// was given, valid as long as that line: the expansion uses them at once, so
// they are never copied.  All three are empty for a line that is no
// directive.
struct directive_line {
    directive_kind kind = DIR_NONE;
    std::string_view indent;    // the whitespace before the keyword
    std::string_view condition; // the instruction, without its "<" and ">"
    std::string_view code;      // the letters just past the comma after it
};

directive_line classify_line(std::string_view text);
