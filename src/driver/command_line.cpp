/*
 * Turns the arguments into one text and cuts the base name out of it, so a quoted argument with a
 * blank inside counts only up to that blank.
 */
#include "driver/command_line.h"

#include "analysis/char_classes.h"

std::string command_line_text(const std::vector<std::string>& arguments)
{
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += arguments[i];
    }
    return text;
}

std::string_view first_word(std::string_view command_text)
{
    // With no line end, find_first_of gives npos and substr keeps the whole text.
    std::string_view text = command_text.substr(0, command_text.find_first_of("\r\n"));
    std::size_t start = 0;
    while (start < text.size() && is_blank_or_tab(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !is_blank_or_tab(text[end]))
        ++end;
    return text.substr(start, end - start);
}
