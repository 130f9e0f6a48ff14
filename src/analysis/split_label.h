// Label splitting: a label in the first column, with the colons right after
// it, is cut off the line; the rest of the line is handled as a line of its
// own.  This only finds the cut: the label is written by the layer above
// (write_label).
#pragma once

#include <cstddef>
#include <string_view>

// A character that can start a label: a letter, "_", "?", "$", "@".  Digits
// may follow the first character but not start a label.
bool is_label_char(unsigned char c);

// Where the label at the start of a line ends.  Both are 0 when no label
// begins the line.
struct label_cut {
    std::size_t name_end = 0; // just past the label's name
    std::size_t end = 0;      // just past its colons: where the rest begins

    bool has_colon() const { return end > name_end; }
};

label_cut split_label(std::string_view line);
