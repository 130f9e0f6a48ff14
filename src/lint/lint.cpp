/*
 * Runs a source through trace_run with observers attached: for findings, all the checks, which
 * share one finding_list; for a map, a line_map alone. fixed_text starts no run, but turns
 * findings already made into edits.
 */
#include "lint/lint.h"

#include "lint/checks.h"
#include "lint/own_generated_names.h"
#include "lint/traced_run.h"

std::vector<finding> lint_findings(source_input& input)
{
    finding_list found;
    std::optional<name_set> own_names = own_generated_names(input);
    // The checks are built with own_names, so it is worked out first; observers only borrows them,
    // and checks must outlive the run.
    std::vector<std::unique_ptr<line_observer>> checks = all_checks(found, own_names);
    std::vector<line_observer*> observers;
    for (const auto& check : checks)
        observers.push_back(check.get());
    trace_run(input, observers);
    // Checks may report late, as the local label check does at the end of a scope, so file order
    // has to be restored.
    return found.sorted();
}

std::vector<finding> lint_findings(std::string_view bytes)
{
    source_input input(bytes);
    return lint_findings(input);
}

std::vector<finding> lint_document(std::string_view text)
{
    return lint_findings(text);
}

std::string fixed_text(std::string_view text, const std::vector<finding>& findings)
{
    std::vector<const fix*> sole;
    for (const finding& found : findings)
        if (const fix* only = sole_fix(found))
            sole.push_back(only);
    return apply_edits(text, edits_of(sole));
}

std::string lint_report(source_input& input, std::string_view source_name, column_rule columns)
{
    std::string report;
    for (const finding& found : lint_findings(input))
        report += format_finding(source_name, found, columns);
    return report;
}

line_map map_lines(source_input& input, std::set<std::int64_t> wanted)
{
    // An empty set keeps no line, whereas a map built without a set keeps every one.
    line_map map(std::move(wanted));
    trace_run(input, {&map});
    return map;
}

line_map map_lines(std::string_view bytes)
{
    source_input input(bytes);
    line_map map;
    trace_run(input, {&map});
    return map;
}
