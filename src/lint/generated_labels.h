// The names of the labels varno generates: "_f", "_e" or "_b" and a number
// in decimal without leading zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

bool is_generated_label_name(std::string_view name);

// Such a name as one number, from its letter and its number, so that a set
// of them takes eight bytes a name; nothing for a name of another form, or
// one whose number is beyond any that a run can reach.
std::optional<std::uint64_t> generated_label_key(std::string_view name);

// The lines of an output text (CR LF ends) that define a generated label,
// as "_f12:", without the colon.
std::vector<std::string_view> generated_definitions(std::string_view output);
