// What the page shows beside varnolint's report, as JSON: each finding's
// stretch of its line and its fixes, every kind's summary and help, and
// the map from NAME.ASM's lines to the source's (varnolint --map's own).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// [{"line", "from", "to", "kind", "fixes"}, ...] for the first `most` of a
// source's findings, in the order of varnolint's report.
std::string findings_json(std::string_view source, std::size_t most);

// For each line of the NAME.ASM that varno wrote for a source, the source
// line it came from (0 for none): [n, ...].
std::string line_map_json(std::string_view source, std::string_view output);

// [{"name", "summary", "help"}, ...] for every kind of finding.
std::string kinds_json();
