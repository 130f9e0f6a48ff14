// The checks, each an observer of varno's run that adds what it finds to
// one list.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "lint/finding.h"
#include "lint/own_generated_names.h"
#include "lint/traced_run.h"

// A code that is lost, a condition that is never closed, a code that
// makes no 8086 jump, a code without its comma, flags that nothing uses.
std::unique_ptr<line_observer> condition_check(finding_list& found);
// A keyword that is no directive.
std::unique_ptr<line_observer> keyword_check(finding_list& found);
// Dead branches, blocks never closed, varno's diagnostics.
std::unique_ptr<line_observer> block_check(finding_list& found);
// The source's labels.
std::unique_ptr<line_observer> label_check(finding_list& found, const std::optional<name_set>& own_names);
// Local labels and the generated labels between them.
std::unique_ptr<line_observer> local_label_check(finding_list& found);
// What the reader does with Control-Z and long lines.
std::unique_ptr<line_observer> reader_check(finding_list& found);

// A dot word near a keyword, or another assembler's spelling of one.
std::unique_ptr<line_observer> unknown_directive_check(finding_list& found);
// A condition written as another assembler's expression.
std::unique_ptr<line_observer> expression_condition_check(finding_list& found);
// Operands after a keyword that takes none.
std::unique_ptr<line_observer> ignored_operands_check(finding_list& found);
// Blanks that are no ASCII blank.
std::unique_ptr<line_observer> blank_check(finding_list& found);
// A keyword after a label that varno does not split off.
std::unique_ptr<line_observer> hidden_label_check(finding_list& found);

// Every check.
// `own_names`: the generated forms the source has as labels, when known.
std::vector<std::unique_ptr<line_observer>> all_checks(finding_list& found, const std::optional<name_set>& own_names);
