// Label splitting: a label in the first column, with the colons right after
// it, is written to the output file at once; the rest of the line stays the
// current line (see current_line) and is handled as a line of its own.
#pragma once

// 1 for a character that can start a label (a letter, "_", "?", "$", "@"),
// else 0.  Digits may follow the first character but not start a label.
int is_label_char(int c);

void split_label();
