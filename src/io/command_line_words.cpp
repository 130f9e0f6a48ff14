#include "io/command_line_words.h"

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The program's name is read by a rule of its own; returns where it ends.
std::size_t after_program_name(std::string_view line)
{
    if (line.starts_with('"')) {
        std::size_t closing = line.find('"', 1);
        return closing == std::string_view::npos ? line.size() : closing + 1;
    }
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end]))
        ++end;
    return end;
}

// One word from `at`, which is no blank; leaves `at` past it.
std::string next_word(std::string_view line, std::size_t& at)
{
    std::string word;
    std::size_t backslashes = 0;
    // 0 outside a quoted part, 1 inside; counts on while quotes follow one
    // another, every third of them standing for itself.
    int quotes = 0;
    while (at < line.size() && !(is_blank(line[at]) && quotes == 0)) {
        char c = line[at++];
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote, which halves them.
        word.append(c == '"' ? backslashes / 2 : backslashes, '\\');
        bool escaped = c == '"' && backslashes % 2 == 1;
        backslashes = 0;
        if (c != '"' || escaped) {
            word += c;
            continue;
        }
        ++quotes;
        for (; at < line.size() && line[at] == '"'; ++at)
            if (++quotes == 3) {
                word += '"';
                quotes = 0;
            }
        if (quotes == 2)
            quotes = 0;
    }
    word.append(backslashes, '\\');
    return word;
}

} // namespace

std::vector<std::string> command_line_words(std::string_view command_line)
{
    std::vector<std::string> words;
    std::size_t at = after_program_name(command_line);
    for (;;) {
        while (at < command_line.size() && is_blank(command_line[at]))
            ++at;
        if (at == command_line.size())
            return words;
        words.push_back(next_word(command_line, at));
    }
}
