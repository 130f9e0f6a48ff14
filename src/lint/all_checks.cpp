/*
 * Builds one line observer for each check, in a fixed order, and hands their ownership to the
 * caller. They are all given the same finding list, so it gathers what they report; only the label
 * check also takes `own_names`.
 */
#include "lint/checks.h"

std::vector<std::unique_ptr<line_observer>> all_checks(finding_list& found, const std::optional<name_set>& own_names)
{
    std::vector<std::unique_ptr<line_observer>> checks;
    checks.push_back(condition_check(found));
    checks.push_back(keyword_check(found));
    checks.push_back(block_check(found));
    checks.push_back(label_check(found, own_names));
    checks.push_back(local_label_check(found));
    checks.push_back(reader_check(found));
    checks.push_back(unknown_directive_check(found));
    checks.push_back(ignored_operands_check(found));
    checks.push_back(expression_condition_check(found));
    checks.push_back(blank_check(found));
    checks.push_back(hidden_label_check(found));
    return checks;
}
