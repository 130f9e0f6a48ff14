// Directive recognition: is the first word of a line one of the twelve
// keywords, and if so, which indentation, condition instruction and
// condition code does the line carry.
#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/directive_kind.h"

// A piece of the line classify_line was given, valid as long as that line:
// the expansion uses the pieces at once, so they are never copied.
struct line_text {
    const char* start = nullptr;
    std::size_t length = 0;

    void assign(std::string_view piece)
    {
        start = piece.data();
        length = piece.size();
    }
    std::string_view view() const { return {start, length}; }
    bool empty() const { return length == 0; }
};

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

extern line_text indent_text;
extern line_text condition_text;
extern line_text condition_code;

// True when, after any leading whitespace, the keyword's bytes come next and
// are followed by whitespace.
bool match_keyword(std::string_view text, std::string_view keyword);

// For a directive, rewrites `indent_text`, `condition_text` and
// `condition_code`; any other line leaves them as they were.
directive_kind classify_line(std::string_view text);

void reset_line_texts();
