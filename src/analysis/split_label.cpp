#include "analysis/split_label.h"

#include <cstring>

#include "analysis/char_classes.h"
#include "driver/io/line_reader.h"
#include "driver/io/text_sink.h"

// Holds the longest line the reader delivers, the line feed added after a
// colon run and a terminator.
static char working_copy[max_line_length + 2];
static_assert(sizeof working_copy >= max_line_length + 2);

int is_label_char(int c)
{
    return has_class(static_cast<unsigned char>(c), class_label_start) ? 1 : 0;
}

static bool continues_label(unsigned char c)
{
    return (char_classes[c] & (class_label_start | class_digit)) != 0;
}

void split_label()
{
    if (line_length == 0 || !is_label_char(static_cast<unsigned char>(line_buffer[0])))
        return;
    std::memcpy(working_copy, line_buffer, line_length);
    std::size_t cut = 1;
    while (cut < line_length && continues_label(static_cast<unsigned char>(working_copy[cut])))
        ++cut;
    std::size_t label_end = cut;
    while (cut < line_length && working_copy[cut] == ':')
        ++cut;

    std::size_t remainder = line_length - cut;
    std::memmove(line_buffer, working_copy + cut, remainder);
    line_buffer[remainder] = '\0';
    line_length = remainder;

    std::size_t label_length = cut;
    if (cut > label_end)
        working_copy[label_length++] = '\n';
    write_line(output_file, {working_copy, label_length});
    working_copy[0] = '\0';
}
