// What one step of varno's line loop did with one line of the source, as
// the checks see it: the line as the reader delivered it, what label
// splitting took off, how the rest was classified, what reached NAME.ASM,
// any diagnostic, and the open blocks before the step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/directive_table.h"
#include "expand/block_stack.h"

// Why the reader ended the line.
enum class line_end { line_feed, control_z, length_limit, end_of_input };

struct line_step {
    std::size_t start = 0;          // source offset of the first byte the read took
    std::size_t end = 0;            // source offset just past the last one
    line_end ended_by = line_end::line_feed;
    std::int64_t varno_line = 0;    // the number varno gives the line in its diagnostics
    std::string read;               // the line as delivered into line_buffer
    std::size_t label_length = 0;   // bytes split_label took off the front
    directive_kind kind = DIR_NONE; // of the remainder, as expand_line classified it
    const directive_row* row = nullptr; // its row, for a directive
    std::string indent, condition, code; // its pieces, for a directive
    std::string output;             // the bytes written to NAME.ASM for it
    std::string diagnostic;         // varno's message for it, or empty
    std::int64_t depth_before = 0;
    block top_before {};            // the innermost open block before, when depth_before > 0
    std::int64_t labels_before = 0; // label_counter before the step

    // The line does not begin a physical line: it is a later piece of a
    // long line, or what follows a Control-Z inside one.
    bool continues_line = false;

    std::string_view remainder() const { return std::string_view(read).substr(label_length); }
    std::string_view label() const { return std::string_view(read).substr(0, label_length); }
};
