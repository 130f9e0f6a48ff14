#include "lint/lint.h"

#include "lint/checks.h"
#include "lint/traced_run.h"

std::vector<finding> lint_findings(const source_text& source)
{
    finding_list found(source);
    std::vector<std::unique_ptr<line_observer>> checks = all_checks(found);
    std::vector<line_observer*> observers;
    for (const auto& check : checks)
        observers.push_back(check.get());
    trace_run(source, observers);
    return found.sorted();
}

std::string lint_report(const source_text& source, std::string_view source_name)
{
    std::string report;
    for (const finding& found : lint_findings(source))
        report += format_finding(source_name, found);
    return report;
}

line_map map_lines(const source_text& source)
{
    line_map map(source);
    trace_run(source, {&map});
    return map;
}
