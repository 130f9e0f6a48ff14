// Fixes made of edits to the line a step of the run read, by the byte
// indexes the checks work with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lint/fix.h"
#include "lint/line_step.h"

// Replaces `length` bytes from byte `index` of the line the step read.
text_edit edit_in(const line_step& step, std::size_t index, std::size_t length, std::string replacement);

// A fix of one edit, titled `title`.
fix fix_in(const line_step& step, std::size_t index, std::size_t length, std::string replacement, std::string title);

// The fixes that leave the reader's cut of the line where it was: none for
// a line that reaches the length at which the reader cuts it, whose pieces
// would move, and none that would make a line grow to that length.
std::vector<fix> sound_on_line(const line_step& step, std::vector<fix> fixes);
