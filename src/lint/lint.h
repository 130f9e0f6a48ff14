// varnolint's two jobs on a source: the findings, and the map from
// NAME.ASM's lines back to the source's.  Both read the source as they go.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lint/finding.h"
#include "lint/line_map.h"
#include "lint/source_input.h"

// In the order of the file.
std::vector<finding> lint_findings(source_input& input);
std::vector<finding> lint_findings(std::string_view bytes);

// For the language server: the findings of a document held in memory
// (`text` as the editor holds it, in the bytes of a file), in the order of
// the file, each with its range, the second place it concerns, and its
// fixes, whose edits are byte ranges of `text`.
std::vector<finding> lint_document(std::string_view text);

// `text` with every finding's sole fix made (see sole_fix), where the
// fixes do not overlap; what `varnolint --fix` and "fix all" write.
std::string fixed_text(std::string_view text, const std::vector<finding>& findings);

// One line per finding, as format_finding writes it.
std::string lint_report(source_input& input, std::string_view source_name, column_rule columns = column_rule::gnu);

// Keeps only the output lines `wanted`.
line_map map_lines(source_input& input, std::set<std::int64_t> wanted);
// Keeps every output line.
line_map map_lines(std::string_view bytes);
