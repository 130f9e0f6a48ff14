#include "analysis/split_label.h"

#include "analysis/char_classes.h"

bool is_label_char(unsigned char c)
{
    return has_class(c, class_label_start);
}

static bool continues_label(unsigned char c)
{
    return (char_classes[c] & (class_label_start | class_digit)) != 0;
}

// The label and its colons are a prefix of the line and the remainder is the
// rest of it, so neither needs a copy.
label_cut split_label(std::string_view line)
{
    label_cut cut;
    if (line.empty() || !is_label_char(static_cast<unsigned char>(line[0])))
        return cut;
    std::size_t at = 1;
    while (at < line.size() && continues_label(static_cast<unsigned char>(line[at])))
        ++at;
    cut.name_end = at;
    while (at < line.size() && line[at] == ':')
        ++at;
    cut.end = at;
    return cut;
}
