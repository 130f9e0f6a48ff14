// Directive expansion: a line that is no directive is written unchanged; a
// directive line is written as a comment and followed by the labels,
// condition instructions and jumps that carry it out.
#pragma once

#include <string_view>

void expand_line(std::string_view line);
