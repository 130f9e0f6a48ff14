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

#include "analysis/char_classes.h"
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

bool is_data_word(std::string_view word)
{
    for (std::string_view data : {"db", "dw", "dd", "dq", "dt", "resb", "resw", "resd", "rb", "rw", "rd", "times"})
        if (word == data)
            return true;
    return false;
}

struct scopes {
    std::string assembler; // the last plain label, generated ones included
    std::string source;    // the last plain label of the source's own
};

struct local_name {
    std::string name;
    scopes scope;
    line_step origin; // the source line that wrote it (its output left out)
};

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        for (char c : step.output) {
            if (!has_pending_) {
                remember_origin(step);
                has_pending_ = true;
            }
            if (c == '\n') {
                if (!pending_.empty() && pending_.back() == '\r')
                    pending_.pop_back();
                read_output_line(pending_, pending_origin_);
                pending_.clear();
                has_pending_ = false;
            } else {
                pending_ += c;
            }
        }
    }

    void finish(const run_end&) override
    {
        if (has_pending_)
            read_output_line(pending_, pending_origin_);
        std::set<std::string> assembled;
        std::map<std::string, const local_name*> meant;
        for (const local_name& definition : definitions_) {
            assembled.insert(definition.scope.assembler + definition.name);
            meant.emplace(definition.scope.source + definition.name, &definition);
        }
        for (const local_name& use : uses_) {
            if (assembled.count(use.scope.assembler + use.name))
                continue;
            auto definition = meant.find(use.scope.source + use.name);
            if (definition != meant.end())
                report(use, *definition->second);
        }
    }

private:
    finding_list& found_;
    std::string pending_;
    line_step pending_origin_;
    bool has_pending_ = false;
    scopes scope_;
    std::map<std::string, std::int64_t> generated_at_; // generated label -> line of its directive
    std::vector<local_name> definitions_;
    std::vector<local_name> uses_;

    // What a finding needs of the step: everything but its output.
    void remember_origin(const line_step& step)
    {
        pending_origin_.start = step.start;
        pending_origin_.end = step.end;
        pending_origin_.varno_line = step.varno_line;
        pending_origin_.read = step.read;
        pending_origin_.label_length = step.label_length;
        pending_origin_.kind = step.kind;
    }

    void read_output_line(std::string_view line, const line_step& origin)
    {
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
            definitions_.push_back({std::string(word), scope_, origin});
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

    void start_scope(std::string_view label, const line_step& origin)
    {
        scope_.assembler.assign(label);
        if (origin.kind != DIR_NONE && is_generated_label_name(label))
            generated_at_[std::string(label)] = found_.source().position_of(origin.start).line;
        else
            scope_.source.assign(label);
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
            uses_.push_back({std::string(code.substr(at, end - at)), scope_, origin});
            at = end - 1;
        }
    }

    static std::string qualified(const std::string& scope, const std::string& name)
    {
        return quoted(scope + name);
    }

    std::string generated_label_text(const std::string& label) const
    {
        auto at = generated_at_.find(label);
        std::string line = at == generated_at_.end() ? "" : " for the directive on line " + number_text(at->second);
        return "varno's label " + quoted(label) + line;
    }

    void report(const local_name& use, const local_name& definition)
    {
        std::int64_t defined_on = found_.source().position_of(definition.origin.start).line;
        std::string text;
        if (use.scope.assembler != use.scope.source)
            text = quoted(use.name) + " here belongs to " + generated_label_text(use.scope.assembler) +
                   ", so the assembler reads " + qualified(use.scope.assembler, use.name) +
                   ", which is not defined; the " + quoted(use.name) + " meant is on line " + number_text(defined_on);
        else
            text = quoted(use.name) + " names " + qualified(use.scope.assembler, use.name) + ", but the " +
                   quoted(use.name) + " on line " + number_text(defined_on) + " comes after " +
                   generated_label_text(definition.scope.assembler) + " and is " +
                   qualified(definition.scope.assembler, definition.name);
        text += "; a jump across a directive needs a plain label";
        std::size_t index = use.origin.read.find(use.name, use.origin.label_length);
        found_.add(use.origin, index == std::string::npos ? 0 : index, finding_kind::local_label_scope, text);
    }
};

} // namespace

std::unique_ptr<line_observer> local_label_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
