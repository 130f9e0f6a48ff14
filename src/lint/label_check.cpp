// The source's own labels in the first column: one that has a generated
// label's name, and one whose colon parts it from its EQU.
#include <deque>
#include <string>
#include <unordered_map>

#include "analysis/char_classes.h"
#include "lint/checks.h"
#include "lint/message_text.h"
#include "lint/generated_labels.h"
#include "lint/own_generated_names.h"
#include "lint/step_fix.h"

namespace {

// The longest name of a generated form a run can reach, and one byte more
// to tell a longer name.
constexpr std::size_t longest_kept = 2 + 18 + 1;

// No name's key: generated_label_key's are all below it.
constexpr std::uint64_t no_key = ~std::uint64_t {0};

struct place {
    source_position at;
    std::int64_t varno_line;
};

// A label of the source of a generated form that varno has not generated
// (yet), in the order of the file.  It begins its line, so its line says
// where it stands.
struct waiting_label {
    std::int64_t line;
    std::int64_t varno_line;
    std::uint64_t next_of_name; // the next waiting label of its name, as an index + 1, or 0
    std::uint32_t name_length;  // in bytes, of a name no longer than longest_kept
    bool answered = false;
};

// What is known of one name of a generated form that the source has.
struct name_state {
    std::int64_t generated_line = 0; // of the directive whose label it is, once there is one
    std::uint64_t first_waiting = 0; // as next_of_name
};

bool is_equ(std::string_view text)
{
    std::size_t at = skip_whitespace(text, 0);
    if (text.size() - at < 3)
        return false;
    std::string_view word = text.substr(at, 3);
    bool equ = lowered(word[0]) == 'e' && lowered(word[1]) == 'q' && lowered(word[2]) == 'u';
    return equ && (at + 3 == text.size() || is_whitespace(static_cast<unsigned char>(text[at + 3])));
}

// The bytes at the front of `text` that go on a label's name after its
// first.
std::size_t name_part_length(std::string_view text)
{
    std::size_t length = 0;
    while (length < text.size() &&
           has_class(static_cast<unsigned char>(text[length]), static_cast<char_class>(class_label_start | class_digit)))
        ++length;
    return length;
}

class check final : public line_observer {
public:
    check(finding_list& found, const name_set* own_names)
        : found_(found), own_names_(own_names), own_states_(own_names ? own_names->size() : 0)
    {
    }

    void see(const line_step& step) override
    {
        if (step.kind != DIR_NONE && (!own_names_ || !own_names_->empty()))
            keep_generated(step);
        if (!name_.empty())
            go_on_with_name(step);
        if (step.label_length == 0 || step.continues_line())
            return;
        std::string_view label = step.label();
        std::string_view name = label.substr(0, label.find(':'));
        if (label.ends_with(':') && is_equ(step.remainder())) {
            // "NAME:equ": the colon goes, and a blank keeps the words apart.
            std::string blank = is_whitespace(static_cast<unsigned char>(step.remainder().front())) ? "" : " ";
            found_.add(step, 0, label.size(), finding_kind::split_equ,
                       quoted(label) + " is split off onto a line of its own, which leaves EQU "
                       "without a name, and nasm, yasm and fasm all reject that; write " +
                           quoted(std::string(name).append(" equ ...")) + " without the colon",
                       {fix_in(step, name.size(), label.size() - name.size(), blank,
                               "Write " + quoted(std::string(name).append(" equ")))});
        }
        begin_name(step, name, name.size() == step.read.size());
    }

    void finish(const run_end&) override { end_name(); }

    std::optional<source_position> holds_from() const override
    {
        if (!waiting_.empty())
            return source_position {waiting_.front().line, 1, 1};
        if (!name_.empty())
            return name_at_.at;
        return std::nullopt;
    }

private:
    finding_list& found_;
    const name_set* own_names_; // nullptr when not known
    // Of each name in own_names_ when they are known; else of the names the
    // source has shown so far as labels, and the line of every label varno
    // has generated, by key.
    std::vector<name_state> own_states_;
    std::unordered_map<std::uint64_t, name_state> seen_states_;
    std::deque<std::uint32_t> generated_lines_; // 0 for none, line_elsewhere for a line beyond
    std::unordered_map<std::uint64_t, std::int64_t> generated_far_lines_;
    std::deque<waiting_label> waiting_;
    std::uint64_t waiting_passed_ = 0; // labels taken off the front of waiting_
    // A label whose name reached the end of a piece of its line goes on in
    // the next piece, as the output joins them: up to longest_kept bytes.
    std::string name_;
    place name_at_;
    bool name_may_go_on_ = false;

    // The state of a name the source has, or nothing for a name it has not
    // (when the names are known) or has not shown yet.
    name_state* state_of(std::uint64_t key)
    {
        if (own_names_) {
            std::optional<std::size_t> index = index_of(*own_names_, key);
            return index ? &own_states_[*index] : nullptr;
        }
        auto seen = seen_states_.find(key);
        return seen == seen_states_.end() ? nullptr : &seen->second;
    }

    // A line that does not fit generated_lines_ stands elsewhere: one of a
    // source of more than four thousand million lines.
    static constexpr std::uint32_t line_elsewhere = ~std::uint32_t {0};

    // Varno generates each name once, so the first line is the only one.
    void keep_generated_line(std::uint64_t key, std::int64_t line)
    {
        if (key >= generated_lines_.size())
            generated_lines_.resize(key + 1);
        if (generated_lines_[key] != 0)
            return;
        if (line < line_elsewhere) {
            generated_lines_[key] = static_cast<std::uint32_t>(line);
            return;
        }
        generated_lines_[key] = line_elsewhere;
        generated_far_lines_.emplace(key, line);
    }

    std::int64_t generated_line(std::uint64_t key) const
    {
        if (key >= generated_lines_.size())
            return 0;
        std::uint32_t line = generated_lines_[key];
        return line == line_elsewhere ? generated_far_lines_.at(key) : line;
    }

    void keep_generated(const line_step& step)
    {
        for (std::string_view name : generated_definitions(step.output)) {
            std::optional<std::uint64_t> key = generated_label_key(name);
            if (!key)
                continue;
            std::int64_t line = step.start_column.at().line;
            if (!own_names_)
                keep_generated_line(*key, line);
            name_state* state = state_of(*key);
            if (state && state->generated_line == 0) {
                state->generated_line = line;
                answer_waiting(*key, *state);
            }
        }
    }

    void begin_name(const line_step& step, std::string_view name, bool reaches_piece_end)
    {
        name_.assign(name.substr(0, longest_kept));
        name_at_ = {step.start_column.at(), step.varno_line};
        bool cut = step.ended_by == line_end::length_limit || step.ended_by == line_end::control_z;
        name_may_go_on_ = reaches_piece_end && cut;
        if (!name_may_go_on_)
            end_name();
    }

    void go_on_with_name(const line_step& step)
    {
        if (!name_may_go_on_ || !step.continues_line()) {
            end_name();
            return;
        }
        std::size_t more = name_part_length(step.read);
        name_.append(step.read.substr(0, std::min(more, longest_kept - std::min(longest_kept, name_.size()))));
        bool cut = step.ended_by == line_end::length_limit || step.ended_by == line_end::control_z;
        name_may_go_on_ = more == step.read.size() && cut;
        if (!name_may_go_on_)
            end_name();
    }

    // The name is whole: reported now when varno has generated it, or kept
    // until it does.
    void end_name()
    {
        if (name_.empty())
            return;
        std::uint64_t key = generated_label_key(name_).value_or(no_key);
        auto name_length = static_cast<std::uint32_t>(name_.size());
        name_.clear();
        if (key == no_key)
            return;
        name_state* state = state_of(key);
        if (!state && !own_names_) {
            state = &seen_states_[key];
            state->generated_line = generated_line(key);
        }
        if (!state)
            return;
        if (state->generated_line != 0) {
            report(ascii_range(name_at_.at, name_length), name_at_.varno_line, key, state->generated_line);
            return;
        }
        waiting_.push_back({name_at_.at.line, name_at_.varno_line, state->first_waiting, name_length});
        state->first_waiting = waiting_passed_ + waiting_.size();
    }

    void answer_waiting(std::uint64_t key, name_state& state)
    {
        for (std::uint64_t next = state.first_waiting; next != 0;) {
            waiting_label& label = waiting_[next - 1 - waiting_passed_];
            report(ascii_range(source_position {label.line}, label.name_length), label.varno_line, key,
                   state.generated_line);
            label.answered = true;
            next = label.next_of_name;
        }
        state.first_waiting = 0;
        while (!waiting_.empty() && waiting_.front().answered) {
            waiting_.pop_front();
            ++waiting_passed_;
        }
    }

    void report(const source_range& name, std::int64_t varno_line, std::uint64_t key, std::int64_t directive_line)
    {
        found_.add_as_at_end(finding {name.start, finding_kind::generated_label,
                                      "the label " + quoted(name_of(key)) +
                                          " is also defined by varno, for the directive on line " +
                                          number_text(directive_line) +
                                          "; the assembler rejects the second definition; choose a name of another form",
                                      varno_line, name, std::nullopt, {}});
    }

    static std::string name_of(std::uint64_t key)
    {
        static constexpr char letters[] = {'f', 'e', 'b'};
        std::string name = "_";
        name += letters[key % 3];
        return name + number_text(static_cast<std::int64_t>(key / 3));
    }
};

} // namespace

std::unique_ptr<line_observer> label_check(finding_list& found, const name_set* own_names)
{
    return std::make_unique<check>(found, own_names);
}
