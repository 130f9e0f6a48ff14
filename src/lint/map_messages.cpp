#include "lint/map_messages.h"

#include <cstdint>

#include "analysis/char_classes.h"
#include "io/decimal.h"

namespace {

// The name stands by itself: at the start of a line, or after a path
// separator, a blank or an opening bracket or quote, so "MYPROG.ASM" is no
// "PROG.ASM".
bool begins_name(std::string_view line, std::size_t at)
{
    if (at == 0)
        return true;
    char before = line[at - 1];
    return before == '\n' || before == '/' || before == '\\' || before == ' ' || before == '\t' || before == '(' || before == '"' ||
           before == '\'' || before == '`';
}

struct line_reference {
    std::size_t number_at = 0;
    std::size_t number_end = 0;
    bool found = false;
};

// The digits after the name, in one of the two forms.
line_reference reference_after(std::string_view line, std::size_t at)
{
    line_reference reference;
    std::string_view open = ":";
    std::string_view close = ":";
    if (line.substr(at).starts_with(" [")) {
        open = " [";
        close = "]";
    }
    if (!line.substr(at).starts_with(open))
        return reference;
    std::size_t digits = at + open.size();
    std::size_t end = digits;
    while (end < line.size() && is_digit(static_cast<unsigned char>(line[end])) && end - digits < 18)
        ++end;
    if (end == digits || !line.substr(end).starts_with(close))
        return reference;
    return {digits, end, true};
}

std::int64_t number_in(std::string_view digits)
{
    std::int64_t number = 0;
    for (char c : digits)
        number = number * 10 + (c - '0');
    return number;
}

// Hands every reference to NAME.ASM in `text`, with where its name stands,
// to `on_reference`, which answers whether it used it; the search goes on
// past a reference used, and past the name of one not used.
template <typename visitor>
void for_each_reference(std::string_view text, std::string_view output_name, visitor on_reference)
{
    for (std::size_t at = text.find(output_name); at != std::string_view::npos; at = text.find(output_name, at + 1)) {
        if (!begins_name(text, at))
            continue;
        line_reference reference = reference_after(text, at + output_name.size());
        if (!reference.found)
            continue;
        std::int64_t number = number_in(text.substr(reference.number_at, reference.number_end - reference.number_at));
        if (on_reference(at, reference, number))
            at = reference.number_end - 1;
    }
}

} // namespace

std::string map_message_line(std::string_view line, std::string_view output_name, std::string_view source_name,
                             const line_map& map)
{
    std::string mapped;
    std::size_t copied = 0;
    for_each_reference(line, output_name, [&](std::size_t at, const line_reference& reference, std::int64_t number) {
        auto source_line = map.source_line(number);
        if (!source_line)
            return false;
        mapped.append(line.substr(copied, at - copied));
        mapped.append(source_name);
        mapped.append(line.substr(at + output_name.size(), reference.number_at - at - output_name.size()));
        mapped.append(decimal_text(*source_line).view());
        copied = reference.number_end;
        return true;
    });
    mapped.append(line.substr(copied));
    return mapped;
}

std::set<std::int64_t> referenced_lines(std::string_view messages, std::string_view output_name)
{
    std::set<std::int64_t> lines;
    for_each_reference(messages, output_name, [&](std::size_t, const line_reference&, std::int64_t number) {
        lines.insert(number);
        return true;
    });
    return lines;
}
