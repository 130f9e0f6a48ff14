// Label splitting: a label in the first column, with the colons right after
// it, is written to the output file at once; the rest of the line stays the
// current line (see current_line) and is handled as a line of its own.
#pragma once

// A character that can start a label: a letter, "_", "?", "$", "@".  Digits
// may follow the first character but not start a label.
bool is_label_char(unsigned char c);

void split_label();
