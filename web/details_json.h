// What the page shows beside varnolint's report, as JSON: each finding's
// stretch of its line and its fixes, every kind's summary and help, and
// the map from NAME.ASM's lines to the source's (varnolint --map's own).
#pragma once

#include <string>
#include <string_view>

// {"findings": [...], "map": [...]} for a source and the NAME.ASM varno
// wrote for it; the findings in the order of varnolint's report.
std::string details_json(std::string_view source, std::string_view output);

// [{"name", "summary", "help"}, ...] for every kind of finding.
std::string kinds_json();
