// varnolint's two jobs on a source held in memory: the findings, and the
// map from NAME.ASM's lines back to the source's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lint/finding.h"
#include "lint/line_map.h"
#include "lint/source_text.h"

// In the order of the file.
std::vector<finding> lint_findings(const source_text& source);

// One line per finding, as format_finding writes it.
std::string lint_report(const source_text& source, std::string_view source_name);

line_map map_lines(const source_text& source);
