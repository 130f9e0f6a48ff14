// The command line: the program's arguments joined by single blanks into
// one text, of which only the first word counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string command_line_text(const std::vector<std::string>& arguments);

// The first word: a maximal run of characters that are neither blank nor
// tab, in the text up to its first carriage return or line feed.  Quotes
// are ordinary characters.  Empty when there is no word.
std::string_view first_word(std::string_view command_text);
