#include "analysis/split_label.h"

#include "analysis/char_classes.h"
#include "io/line_reader.h"
#include "io/text_sink.h"

bool is_label_char(unsigned char c)
{
    return has_class(c, class_label_start);
}

static bool continues_label(unsigned char c)
{
    return (char_classes[c] & (class_label_start | class_digit)) != 0;
}

// The label and its colons are a prefix of the line and the remainder is the
// rest of it, so neither needs a copy: the label is written from the line,
// and the line is then cut down to the remainder.
void split_label()
{
    std::string_view line = current_line();
    if (line.empty() || !is_label_char(static_cast<unsigned char>(line[0])))
        return;
    std::size_t cut = 1;
    while (cut < line.size() && continues_label(static_cast<unsigned char>(line[cut])))
        ++cut;
    std::size_t label_end = cut;
    while (cut < line.size() && line[cut] == ':')
        ++cut;

    char* end = copy_line_crlf(make_room(output_file, cut + 2), line.substr(0, cut));
    if (cut > label_end)
        end = copy_line_crlf(end, "\n");
    end_text(output_file, end);
    drop_line_prefix(cut);
}
