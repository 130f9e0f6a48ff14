// The source's own labels in the first column: one that has a generated
// label's name, and one whose colon parts it from its EQU.
#include <map>
#include <string>

#include "analysis/char_classes.h"
#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/generated_labels.h"
#include "lint/own_generated_names.h"
#include "lint/step_fix.h"

namespace {

// Where one of the source's own labels stands, kept until finish, when the step it came from is no
// longer at hand.
struct place {
    source_range at;
    std::int64_t varno_line;
};

// True for "equ" in any case as a whole word, after optional whitespace: " EQU 5" passes, "equal"
// does not.
bool is_equ(std::string_view text)
{
    std::size_t at = skip_whitespace(text, 0);
    if (text.size() - at < 3)
        return false;
    std::string_view word = text.substr(at, 3);
    bool equ = lowered(word[0]) == 'e' && lowered(word[1]) == 'q' && lowered(word[2]) == 'u';
    return equ && (at + 3 == text.size() || is_whitespace(static_cast<unsigned char>(text[at + 3])));
}

// Reports a split EQU at once, but a clash of names only in finish, since the directive that
// generates the name may come after the source's label as well as before it. Until then see
// collects both sides.
class check final : public line_observer {
public:
    check(finding_list& found, const std::optional<name_set>& own_names) : found_(found), own_names_(own_names) {}

    void see(const line_step& step) override
    {
        // This comes before the return below, because a directive without a label defines names
        // too. An empty set means no name can clash, so the output need not be searched; an absent
        // set means the names are unknown.
        if (step.kind != DIR_NONE && (!own_names_ || !own_names_->empty()))
            keep_generated(step);
        if (step.label_length == 0 || step.continues_line())
            return;
        std::string_view label = step.label();
        std::string_view name = label.substr(0, label.find(':'));
        if (is_generated_label_name(name))
            own_.emplace(std::string(name), place {range_in(step, 0, name.size()), step.varno_line});
        if (label.ends_with(':') && is_equ(step.remainder())) {
            // "NAME:equ": the colon goes, and a blank keeps the words apart.
            std::string blank = is_whitespace(static_cast<unsigned char>(step.remainder().front())) ? "" : " ";
            // The fix replaces everything after the name: "NAME:equ 5" becomes "NAME equ 5", while
            // "NAME: equ 5" only loses its colon.
            found_.add(step, 0, label.size(), finding_kind::split_equ,
                       quoted(label) + " is split off onto a line of its own, which leaves EQU "
                       "without a name, and nasm, yasm and fasm all reject that; write " +
                           quoted(std::string(name).append(" equ ...")) + " without the colon",
                       {fix_in(step, name.size(), label.size() - name.size(), blank,
                               "Write " + quoted(std::string(name).append(" equ")))});
        }
    }

    void finish(const run_end&) override
    {
        // Goes by name, not by position, so the findings come in the sorted order of the names.
        for (const auto& [name, where] : own_) {
            auto generated = generated_.find(name);
            if (generated == generated_.end())
                continue;
            found_.add_at(where.at, finding_kind::generated_label,
                          "the label " + quoted(name) + " is also defined by varno, for the directive on line " +
                              number_text(generated->second) +
                              "; the assembler rejects the second definition; choose a name of another form",
                          where.varno_line);
        }
    }

private:
    finding_list& found_;
    // Held by reference, so the caller's set must outlive the check.
    const std::optional<name_set>& own_names_;
    std::map<std::string, std::int64_t> generated_; // name -> line of the directive that defines it
    // A name the source defines twice keeps both places, and each gets its own finding.
    std::multimap<std::string, place> own_;

    // Only the names the source also has, when they are known.
    void keep_generated(const line_step& step)
    {
        // emplace leaves an existing entry alone, so the message names the first directive that
        // defines the label.
        for (std::string_view name : generated_definitions(step.output))
            if (!own_names_ || own_names_->count(name))
                generated_.emplace(std::string(name), step.start_column.at().line);
    }
};

} // namespace

std::unique_ptr<line_observer> label_check(finding_list& found, const std::optional<name_set>& own_names)
{
    return std::make_unique<check>(found, own_names);
}
