// The sound fixes of a whole source, made in passes until none is left: a
// fix can leave a finding that another fixes (".Else if" becomes ".ELSE if",
// then ".ELSEIF"), and at most a few passes are made, so that two fixes
// that undo each other cannot go on for ever.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct fixed_source {
    std::string text;           // the source with the fixes made
    std::size_t fixes_made = 0;
    // For each line of the source, how many lines of `text` it became, in
    // order (a fix may put a line end into a line; none takes one out).
    std::vector<std::size_t> spread;
};

fixed_source fix_source(std::string_view source);

// The lines of `text`, each with its line feed; the last may have none.
std::vector<std::string_view> lines_of(std::string_view text);
