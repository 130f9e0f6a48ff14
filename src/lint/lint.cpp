#include "lint/lint.h"

#include "lint/checks.h"
#include "lint/own_generated_names.h"
#include "lint/traced_run.h"

namespace {

// Last after the checks on every step: passes on the findings that no
// check can still put one before, since a later line's stand after it.
class release final : public line_observer {
public:
    release(finding_list& found, const std::vector<line_observer*>& checks) : found_(found), checks_(checks)
    {
        found_.hold_back_by([this] { return floor(); });
    }

    void see(const line_step& step) override
    {
        step_start_ = step.start_column.at();
        if (found_.holds_any())
            found_.send_up_to(floor());
    }

    void finish(const run_end&) override { found_.send_all(); }

private:
    finding_list& found_;
    const std::vector<line_observer*>& checks_;
    source_position step_start_; // of the step seen last: the checks add nothing before it but what they hold

    source_position floor() const
    {
        source_position from = step_start_;
        for (const line_observer* check : checks_)
            if (std::optional<source_position> held = check->holds_from(); held && stands_before(*held, from))
                from = *held;
        return from;
    }
};

// First before the checks at the end of the file: what they add then goes
// after what the run added at the same place.
class end_marker final : public line_observer {
public:
    explicit end_marker(finding_list& found) : found_(found) {}
    void see(const line_step&) override {}
    void finish(const run_end&) override { found_.file_ended(); }

private:
    finding_list& found_;
};

} // namespace

void lint_findings(source_input& input, const std::function<void(const finding&)>& send)
{
    finding_list found(send);
    std::optional<own_names> own = own_generated_names(input);
    std::vector<std::unique_ptr<line_observer>> checks = all_checks(found, own);
    std::vector<line_observer*> checks_only;
    for (const auto& check : checks)
        checks_only.push_back(check.get());
    end_marker marker(found);
    release releasing(found, checks_only);
    std::vector<line_observer*> observers {&marker};
    observers.insert(observers.end(), checks_only.begin(), checks_only.end());
    observers.push_back(&releasing);
    trace_run(input, observers);
}

std::vector<finding> lint_findings(source_input& input)
{
    std::vector<finding> all;
    lint_findings(input, [&all](const finding& found) { all.push_back(found); });
    return all;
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
    lint_findings(input, [&](const finding& found) { report += format_finding(source_name, found, columns); });
    return report;
}

line_map map_lines(source_input& input, std::set<std::int64_t> wanted)
{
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
