// A unified diff of a source and its fixed form, as `git apply` and
// `patch -p1` take it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// `spread[i]`: how many lines of `after` line i of `before` became (see
// fixed_source).  `name` is the file's path, shown as a/NAME and b/NAME.
// Empty when nothing changed.
std::string unified_diff(std::string_view before, std::string_view after, const std::vector<std::size_t>& spread,
                         std::string_view name);
