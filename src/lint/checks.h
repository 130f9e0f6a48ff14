// The checks, each an observer of varno's run that adds what it finds to
// one list.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "lint/finding.h"
#include "lint/own_generated_names.h"
#include "lint/traced_run.h"

// Findings 1 to 3: a code that is lost, a condition that is never closed,
// a code that makes no 8086 jump.
std::unique_ptr<line_observer> condition_check(finding_list& found);
// Findings 4 and 5: a keyword that is no directive.
std::unique_ptr<line_observer> keyword_check(finding_list& found);
// Findings 6 and 7: dead branches, blocks never closed, varno's diagnostics.
std::unique_ptr<line_observer> block_check(finding_list& found);
// Findings 8 and 10: the source's labels.
std::unique_ptr<line_observer> label_check(finding_list& found, const std::optional<name_set>& own_names);
// Finding 9: local labels and the generated labels between them.
std::unique_ptr<line_observer> local_label_check(finding_list& found);
// Findings 11 and 12: what the reader does with Control-Z and long lines.
std::unique_ptr<line_observer> reader_check(finding_list& found);

// Every check.
// `own_names`: the generated forms the source has as labels, when known.
std::vector<std::unique_ptr<line_observer>> all_checks(finding_list& found, const std::optional<name_set>& own_names);
