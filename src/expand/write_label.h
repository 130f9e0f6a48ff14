// The label split off the start of a line goes to the output before the
// rest of the line: with a line end of its own when its colons follow it,
// so the rest starts a line; without one when it has no colon.
#pragma once

#include <string_view>

#include "analysis/split_label.h"
#include "io/text_sink.h"

// Writes the label that `cut` found at the start of `line`.
void write_label(text_sink& output, std::string_view line, label_cut cut);
