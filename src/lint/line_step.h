// What one step of varno's line loop did with one line of the source, as
// the checks see it: the line as the reader delivered it, what label
// splitting took off, how the rest was classified, what reached NAME.ASM,
// any diagnostic, and the open blocks before and after the step.  The texts
// are views that hold only while the step is being seen; a check that
// needs one later keeps a kept_step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/directive_table.h"
#include "expand/block_stack.h"
#include "lint/directive_layout.h"
#include "lint/source_position.h"

// Why the reader ended the line.
enum class line_end { line_feed, control_z, length_limit, end_of_input };

struct line_step {
    std::size_t start = 0;          // source offset of the first byte the read took
    std::size_t end = 0;            // source offset just past the last one
    std::string_view taken;         // the source's bytes from start to end, as they stand in the file
    column_count start_column;      // where `start` stands
    int byte_before = -1;           // the source byte before `start`, -1 at the first byte
    line_end ended_by = line_end::line_feed;
    std::int64_t varno_line = 0;    // the number varno gives the line in its diagnostics
    std::string_view read;          // the line as delivered into line_buffer
    std::size_t label_length = 0;   // bytes split_label took off the front
    directive_kind kind = DIR_NONE; // of the remainder, as expand_line classified it
    const directive_row* row = nullptr; // its row, for a directive
    std::string_view indent, condition, code; // its pieces, for a directive
    directive_layout layout;        // where they stand in the remainder, for a directive
    std::string_view output;        // the bytes written to NAME.ASM for it
    std::string_view diagnostic;    // varno's message for it, or empty
    std::int64_t depth_before = 0;
    std::int64_t depth_after = 0;
    block top_before {};            // the innermost open block before, when depth_before > 0
    std::int64_t labels_before = 0; // label_counter before the step

    // The line does not begin a physical line: it is a later piece of a
    // long line, or what follows a Control-Z inside one.
    bool continues_line() const { return byte_before >= 0 && byte_before != '\n'; }

    std::string_view remainder() const { return read.substr(label_length); }
    std::string_view label() const { return read.substr(0, label_length); }
};

// Where byte `index` of the line the step read stands in the source: the
// carriage returns and the Control-Z the reader dropped are counted back in.
source_position position_in(const line_step& step, std::size_t index);
// Where byte `index` of what the step took from the source stands, stored
// or not.
source_position position_of_taken(const line_step& step, std::size_t index);
// Where `length` bytes from byte `index` of what the step took stand.
source_range range_of_taken(const line_step& step, std::size_t index, std::size_t length);
// The source offset of byte `index` of the line the step read.
std::size_t offset_in(const line_step& step, std::size_t index);
// Where `length` bytes from byte `index` of the line the step read stand:
// from the first to just past the last, a carriage return or Control-Z
// after it not counted.
source_range range_in(const line_step& step, std::size_t index, std::size_t length);
// The bytes of the word that begins at byte `index` of `text`: up to a
// blank, a tab or the line end.
std::size_t word_length(std::string_view text, std::size_t index);

// Where the statement of a line that is no directive begins with a dot: the
// dot's index in the remainder, or npos for a directive line and for a
// statement that begins otherwise.  Such a line is what a mistyped or
// miscased keyword leaves.
std::size_t leading_dot(const line_step& step);

// A step with texts of its own, for a check that looks at it after the run
// has moved on.  Its output and diagnostic are not kept.
class kept_step {
public:
    kept_step() = default;
    explicit kept_step(const line_step& step) { keep(step); }
    // The views point into the texts, so a copy would point into the original's.
    kept_step(const kept_step&) = delete;
    kept_step& operator=(const kept_step&) = delete;

    void keep(const line_step& step);
    const line_step& step() const { return step_; }

private:
    std::string taken_, read_, indent_, condition_, code_;
    line_step step_;
};
