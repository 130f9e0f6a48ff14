// Local labels as nasm, yasm and fasm see them: a name that begins with a
// dot belongs to the last plain label before it.  The labels varno writes
// for a directive are plain labels, so a ".name" used on one side of such
// a directive and defined on the other names two different labels, though
// the source shows one.  Each output line is read in two ways, once with
// every plain label starting a scope (as the assembler does) and once with
// only the source's own (as the source reads), and a reference that the
// second way finds and the first does not is reported.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/char_classes.h"
#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/generated_labels.h"
#include "lint/label_line_reader.h"

namespace {

struct scope {
    std::string name;
    std::int64_t directive_line = 0; // for a label varno generates: the line of its directive
};

struct scopes {
    scope assembler; // the last plain label, generated ones included
    std::string source;    // the last plain label of the source's own
};

struct local_use {
    std::string name;
    scopes scope;
    source_range at;
    std::int64_t varno_line;
};

struct local_definition {
    scope assembler;
    std::int64_t line;
};

// The assembler resolves a local name within the stretch between two plain
// labels, so a stretch's uses are settled when it ends; a use it leaves
// open waits for the end of the source's own scope, which may still define
// the name the source means.  So no more is kept than one scope's names.
class check final : public line_observer, public label_line_reader::listener {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        std::string_view output = step.output;
        while (!output.empty()) {
            if (!origin_)
                origin_ = &step;
            std::size_t line_feed = output.find('\n');
            if (line_feed == std::string_view::npos) {
                reader_.take(output);
                break;
            }
            reader_.take_last(output.substr(0, line_feed));
            origin_ = nullptr;
            output.remove_prefix(line_feed + 1);
        }
        // An output line that goes on in a later step keeps the step that
        // began it.
        if (origin_ == &step) {
            kept_origin_.keep(step);
            origin_ = &kept_origin_.step();
        }
    }

    void finish(const run_end&) override
    {
        if (origin_)
            reader_.end_line();
        end_stretch();
        end_source_scope();
    }

    // A use waits for the end of its stretch, and then for the end of the
    // source's scope; every later one stands on its line or after it, as do
    // those of an output line still being put together.
    std::optional<source_position> holds_from() const override
    {
        const std::vector<local_use>& uses = unresolved_.empty() ? stretch_uses_ : unresolved_;
        if (!uses.empty())
            return source_position {uses.front().at.start.line, 1, 1};
        if (origin_)
            return source_position {origin_->start_column.at().line, 1, 1};
        return std::nullopt;
    }

    void defines_local(std::string_view name) override { define(name, *origin_); }
    void defines_plain(std::string_view label) override { start_scope(label, *origin_); }
    void uses_local(std::string_view name) override { add_use(name, *origin_); }

private:
    finding_list& found_;
    label_line_reader reader_ {*this};
    const line_step* origin_ = nullptr; // the step that began the output line being read
    kept_step kept_origin_;
    scopes scope_;
    std::set<std::string, std::less<>> stretch_definitions_;
    std::vector<local_use> stretch_uses_;
    std::map<std::string, local_definition, std::less<>> source_definitions_;
    std::vector<local_use> unresolved_;

    void define(std::string_view name, const line_step& origin)
    {
        stretch_definitions_.emplace(name);
        source_definitions_.emplace(std::string(name), local_definition {scope_.assembler, origin.start_column.at().line});
    }

    void start_scope(std::string_view label, const line_step& origin)
    {
        end_stretch();
        if (origin.kind != DIR_NONE && is_generated_label_name(label)) {
            scope_.assembler = {std::string(label), origin.start_column.at().line};
            return;
        }
        end_source_scope();
        scope_.assembler = {std::string(label), 0};
        scope_.source.assign(label);
    }

    void end_stretch()
    {
        for (local_use& use : stretch_uses_)
            if (!stretch_definitions_.count(use.name))
                unresolved_.push_back(std::move(use));
        stretch_uses_.clear();
        stretch_definitions_.clear();
    }

    void end_source_scope()
    {
        for (const local_use& use : unresolved_) {
            auto definition = source_definitions_.find(use.name);
            if (definition != source_definitions_.end())
                report(use, definition->second);
        }
        unresolved_.clear();
        source_definitions_.clear();
    }

    void add_use(std::string_view name, const line_step& origin)
    {
        std::size_t index = origin.read.find(name, origin.label_length);
        source_range at = index == std::string_view::npos ? range_in(origin, 0, 0) : range_in(origin, index, name.size());
        stretch_uses_.push_back({std::string(name), scope_, at, origin.varno_line});
    }

    static std::string qualified(const std::string& scope, const std::string& name)
    {
        return quoted(scope + name);
    }

    static std::string generated_label_text(const scope& label)
    {
        std::string line = label.directive_line == 0 ? "" : " for the directive on line " + number_text(label.directive_line);
        return "varno's label " + quoted(label.name) + line;
    }

    void report(const local_use& use, const local_definition& definition)
    {
        std::string text;
        if (use.scope.assembler.name != use.scope.source)
            text = quoted(use.name) + " here belongs to " + generated_label_text(use.scope.assembler) +
                   ", so the assembler reads " + qualified(use.scope.assembler.name, use.name) +
                   ", which is not defined; the " + quoted(use.name) + " meant is on line " + number_text(definition.line);
        else
            text = quoted(use.name) + " names " + qualified(use.scope.assembler.name, use.name) + ", but the " +
                   quoted(use.name) + " on line " + number_text(definition.line) + " comes after " +
                   generated_label_text(definition.assembler) + " and is " +
                   qualified(definition.assembler.name, use.name);
        text += "; a jump across a directive needs a plain label";
        found_.add_at(use.at, finding_kind::local_label_scope, text, use.varno_line);
    }
};

} // namespace

std::unique_ptr<line_observer> local_label_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
