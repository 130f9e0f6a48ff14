// Fixes made of edits to the line a step of the run read, by the byte
// indexes the checks work with.
#pragma once

#include <string>
#include <string_view>

#include "lint/fix.h"
#include "lint/line_step.h"

// Replaces `length` bytes from byte `index` of the line the step read.
text_edit edit_in(const line_step& step, std::size_t index, std::size_t length, std::string replacement);

// A fix of one edit, titled `title`.
fix fix_in(const line_step& step, std::size_t index, std::size_t length, std::string replacement, std::string title);
