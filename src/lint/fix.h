// A change to the source that puts a finding right: one or more text
// edits, each a byte range of the source and the text that takes its
// place.  `varnolint --fix`, the language server's quick fixes and its
// "fix all" take them from here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lint/source_position.h"

struct text_edit {
    std::size_t offset = 0; // source offset of the first byte replaced
    std::size_t length = 0; // bytes replaced; 0 inserts before `offset`
    std::string replacement;
    source_range range;     // the same bytes, by line and columns
};

struct fix {
    std::string title;            // what it does, as a menu shows it: "Write '.ELSEIF'"
    std::vector<text_edit> edits; // in the order of the source, none overlapping
};

// The edits of every fix in `fixes` taken in turn, leaving out a fix that
// would overlap one taken before it; in the order of the source.  The
// number of fixes taken goes to `taken_count` when given.
std::vector<text_edit> edits_of(const std::vector<const fix*>& fixes, std::size_t* taken_count = nullptr);

// `text` with `edits` (in the order of the source, none overlapping) made.
std::string apply_edits(std::string_view text, const std::vector<text_edit>& edits);
