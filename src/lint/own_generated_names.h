// The names of the generated forms ("_f1", "_e12", "_b3") that stand as
// labels at the start of a physical line of the source, found by a quick
// first reading of the whole source.  With them, the run that follows
// keeps only the generated labels that can collide with one of the
// source's own, instead of every label varno generates.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lint/dot_label_scan.h"
#include "lint/source_input.h"

// Each name as generated_label_key gives it, in ascending order, once.
using name_set = std::vector<std::uint64_t>;

// Where `key` stands in `names`, or nothing when it is none of them.
std::optional<std::size_t> index_of(const name_set& names, std::uint64_t key);

// What the first reading finds: those names, and the dot words near a
// keyword that the source may define as labels (dot_label_scan).
struct own_names {
    name_set generated_forms;
    word_set dot_labels;
};

// Leaves the input at its first byte again.  Nothing when it cannot go back
// (a pipe), and then every generated label must be kept, and every finding
// about a dot word wait for the end of the file.
std::optional<own_names> own_generated_names(source_input& input);
