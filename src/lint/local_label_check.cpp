// Local labels as nasm, yasm and fasm see them: a name that begins with a
// dot belongs to the last plain label before it.  The labels varno writes
// for a directive are plain labels, so a ".name" used on one side of such
// a directive and defined on the other names two different labels, though
// the source shows one.  Each output line is read in two ways, once with
// every plain label starting a scope (as the assembler does) and once with
// only the source's own (as the source reads), and a reference that the
// second way finds and the first does not is reported.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/char_classes.h"
#include "lint/assembler_words.h"
#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/directive_layout.h"
#include "lint/generated_labels.h"

namespace {

bool starts_local_name(std::string_view text, std::size_t at)
{
    if (at + 1 >= text.size() || text[at] != '.' || text[at + 1] == '.')
        return false;
    unsigned char next = static_cast<unsigned char>(text[at + 1]);
    return is_letter(next) || next == '_' || next == '?' || next == '@' || next == '$';
}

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
class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        std::string_view output = step.output;
        while (!output.empty()) {
            output_line line = next_output_line(output);
            output.remove_prefix(line.length);
            if (!origin_ && line.complete) {
                // The common case: a whole line in one step, read where it stands.
                read_output_line(line.text, line.can_matter, step);
                continue;
            }
            if (!origin_)
                origin_ = &step;
            pending_ += line.text;
            pending_can_matter_ = pending_can_matter_ || line.can_matter;
            if (line.complete)
                end_output_line();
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
            end_output_line();
        end_stretch();
        end_source_scope();
    }

private:
    finding_list& found_;
    std::string pending_;
    bool pending_can_matter_ = false;
    const line_step* origin_ = nullptr; // the step that began the pending output line
    kept_step kept_origin_;
    scopes scope_;
    std::set<std::string, std::less<>> stretch_definitions_;
    std::vector<local_use> stretch_uses_;
    std::map<std::string, local_definition, std::less<>> source_definitions_;
    std::vector<local_use> unresolved_;

    // The front of an output text up to its line feed, without it or a
    // carriage return before it, found in one pass with what tells whether
    // the line can matter: without a dot before its comment it holds no
    // local name, and without a colon it can only define a plain label that
    // begins in its first column.
    struct output_line {
        std::string_view text;
        std::size_t length = 0; // what it takes of the output, the line feed included
        bool complete = false;  // it ends with a line feed
        bool can_matter = false;
    };

    static output_line next_output_line(std::string_view output)
    {
        static constexpr auto stops = [] {
            std::array<bool, 256> table {};
            table['\n'] = table['.'] = table[':'] = table[';'] = table['\''] = table['"'] = true;
            return table;
        }();
        output_line line;
        line.can_matter = !is_blank_or_tab(output[0]) && output[0] != '\r' && output[0] != '\n';
        std::size_t at = 0;
        while (at < output.size() && !stops[static_cast<unsigned char>(output[at])])
            ++at;
        if (at < output.size() && output[at] != '\n') {
            // What follows a comment's ";" cannot matter; a quote may hide one.
            line.can_matter = line.can_matter || output[at] != ';';
            at = std::min(output.find('\n', at), output.size());
        }
        line.complete = at < output.size();
        line.length = at + (line.complete ? 1 : 0);
        line.text = output.substr(0, at);
        if (line.complete && line.text.ends_with('\r'))
            line.text.remove_suffix(1);
        return line;
    }

    void end_output_line()
    {
        if (pending_.ends_with('\r'))
            pending_.pop_back();
        read_output_line(pending_, pending_can_matter_, *origin_);
        pending_.clear();
        pending_can_matter_ = false;
        origin_ = nullptr;
    }

    void read_output_line(std::string_view line, bool can_matter, const line_step& origin)
    {
        if (!can_matter)
            return;
        std::size_t comment = comment_start(line, 0, line.size());
        std::string_view code = line.substr(0, comment == std::string_view::npos ? line.size() : comment);
        std::size_t start = 0;
        while (start < code.size() && is_blank_or_tab(code[start]))
            ++start;
        std::size_t end = start;
        while (end < code.size() && is_name_char(code[end]))
            ++end;
        std::string_view word = code.substr(start, end - start);
        std::size_t uses_from = 0;
        if (starts_local_name(code, start)) {
            define(word, origin);
            uses_from = end;
        } else if (!word.empty() && !is_digit(static_cast<unsigned char>(word[0])) && defines_plain_label(code, start, end)) {
            start_scope(word, origin);
            uses_from = end;
        }
        find_uses(code, uses_from, origin);
    }

    static bool defines_plain_label(std::string_view code, std::size_t start, std::size_t end)
    {
        if (end < code.size() && code[end] == ':')
            return true;
        if (start != 0 || end == code.size() || !is_blank_or_tab(code[end]))
            return false;
        std::size_t next = end;
        while (next < code.size() && is_blank_or_tab(code[next]))
            ++next;
        std::size_t next_end = next;
        while (next_end < code.size() && is_name_char(code[next_end]))
            ++next_end;
        return is_data_word(code.substr(next, next_end - next));
    }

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

    void find_uses(std::string_view code, std::size_t from, const line_step& origin)
    {
        for (std::size_t at = from; at < code.size(); ++at) {
            char c = code[at];
            if (c == '\'' || c == '"') {
                std::size_t partner = code.find(c, at + 1);
                if (partner == std::string_view::npos)
                    return;
                at = partner;
                continue;
            }
            bool after_name = at > 0 && (is_name_char(code[at - 1]) || code[at - 1] == ']' || code[at - 1] == ')');
            if (after_name || !starts_local_name(code, at))
                continue;
            std::size_t end = at + 1;
            while (end < code.size() && is_name_char(code[end]))
                ++end;
            add_use(code.substr(at, end - at), origin);
            at = end - 1;
        }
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
