#include "expand/write_label.h"

// The label and its colons are written from the line itself, no copy made.
void write_label(text_sink& output, std::string_view line, label_cut cut)
{
    char* end = copy_line_crlf(make_room(output, cut.end + 2), line.substr(0, cut.end));
    if (cut.has_colon())
        end = copy_line_crlf(end, "\n");
    end_text(output, end);
}
