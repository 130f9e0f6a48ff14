// Judges one complete run by the bytes that went in and came out, against
// the independent models of the reader and of a line:
// - the output is in CR LF form, with no other carriage return;
// - every line is found at its place: a plain line byte for byte, a label
//   as split off, a directive as its echo followed by exactly the generated
//   lines its kind calls for (none when it raised its diagnostic);
// - standard error holds the progress numbers, one diagnostic per failing
//   directive with its message, the erasing text, and nothing else;
// - the exit status is the number of diagnostics capped at 255;
// - no generated label is defined twice, and when no block is left open
//   every label a generated jump names is defined.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

struct run_result {
    std::string_view source;
    std::string_view output;
    std::string_view errors;
    int status = 0;
};

struct run_verdict {
    std::string violation;              // empty when every property holds
    std::size_t lines = 0;
    std::size_t diagnostics = 0;
    std::int64_t open_blocks = 0;       // blocks the source leaves open
    std::set<std::string> defined_labels; // generated ones, as "f12", "b3"
};

run_verdict check_run(const run_result& run);
