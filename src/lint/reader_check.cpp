// What the reader does that an editor does not show: a Control-Z at the
// start of a line ends the input, and a line over 254 characters, or one
// with a Control-Z inside, reaches varno as several lines, each of which
// can begin a directive or a label of its own.
#include <optional>
#include <string>

#include "analysis/char_classes.h"
#include "io/line_reader.h"
#include "lint/checks.h"
#include "lint/message_text.h"

namespace {

bool only_whitespace(std::string_view text)
{
    for (char c : text)
        if (!is_whitespace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A directive line that the reader ended before its line end, as the
// finding about it will need it once the next piece is seen.
struct cut_directive {
    source_range keyword_at;
    std::int64_t varno_line;
    std::string why;
};

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (control_z_)
            see_after_control_z(step);
        if (cut_directive_) {
            if (step.continues_line() && step.kind == DIR_NONE && !step.label().ends_with(':') &&
                !only_whitespace(step.read))
                found_.add_at(cut_directive_->keyword_at, finding_kind::long_line_piece, cut_directive_->why,
                              cut_directive_->varno_line);
            cut_directive_.reset();
        }
        if (step.continues_line())
            see_piece(step);
        bool cut = step.ended_by == line_end::length_limit || step.ended_by == line_end::control_z;
        if (step.kind != DIR_NONE && cut)
            cut_directive_ = {keyword_range(step), step.varno_line, why_cut(step)};
        if (step.ended_by == line_end::control_z)
            control_z_ = {range_of_taken(step, step.taken.size() - 1, 1), step.varno_line};
    }

    void finish(const run_end& end) override
    {
        if (!end.stopped_at_control_z || end.last_line_left_out == 0)
            return;
        column_count past = column_count::starting_at(end.stop);
        past.pass(static_cast<unsigned char>(control_z));
        found_.add_at(source_range {end.stop, past.at()}, finding_kind::early_end,
                      "a Control-Z where varno begins a line ends its input: " + what_is_lost(end) +
                          " is left out of the output");
    }

private:
    struct control_z_place {
        source_range at;
        std::int64_t varno_line;
    };

    finding_list& found_;
    std::optional<cut_directive> cut_directive_;
    std::optional<control_z_place> control_z_; // one that ended the step before

    // A Control-Z inside a line, with more than blanks after it: the reader
    // drops it, so a byte 26 typed into a string is gone, and the assembler
    // takes what is left.  When what follows begins a directive or a label,
    // or ends a directive, the finding about the piece says more.
    void see_after_control_z(const line_step& step)
    {
        control_z_place place = *control_z_;
        control_z_.reset();
        bool said = cut_directive_ || step.label().ends_with(':') || step.kind != DIR_NONE;
        if (!step.continues_line() || said || only_whitespace(step.read))
            return;
        found_.add_at(place.at, finding_kind::hidden_byte,
                      "a Control-Z (byte 26) stands inside this line: varno's reader drops it and ends the line there, "
                      "so the byte is lost, from a string as from anywhere, and the assembler takes what is left; "
                      "write it as a number (26 or 1Ah) instead",
                      place.varno_line);
    }

    static source_range keyword_range(const line_step& step)
    {
        std::size_t keyword = step.label_length + step.indent.size();
        return range_in(step, keyword, word_length(step.read, keyword));
    }

    // What the Control-Z leaves out: the rest of its own line, or lines
    // down to a later one.
    static std::string what_is_lost(const run_end& end)
    {
        if (end.last_line_left_out == end.stop.line)
            return "the rest of this line";
        return "everything after it, to line " + number_text(end.last_line_left_out) + ",";
    }

    // A directive line that the reader ended before its line end: the echo
    // gets a line end of its own, so the rest of the line is left standing
    // in the output as a line by itself.
    static std::string why_cut(const line_step& directive)
    {
        std::string reason = directive.ended_by == line_end::control_z
                                 ? "a Control-Z inside this directive line ends it for varno"
                                 : "this directive line is over 254 characters: varno reads it in pieces and "
                                   "expands the first";
        return reason + ", and the rest of the line goes into the output as a line of its own";
    }

    std::string why_a_line(const line_step& step) const
    {
        if (step.byte_before == control_z)
            return "a Control-Z before this column ends varno's line there, and what follows is read as a line of "
                   "its own";
        return "this line is over 254 characters: varno reads it in pieces, and the piece from here on is "
               "handled as a line of its own";
    }

    void see_piece(const line_step& step)
    {
        std::string_view label = step.label();
        if (label.ends_with(':')) {
            found_.add(step, 0, finding_kind::long_line_piece,
                       why_a_line(step) + "; it begins with " + quoted(label) +
                           ", which varno splits off as a label onto a line of its own");
            return;
        }
        if (step.kind == DIR_NONE)
            return;
        std::size_t keyword = step.label_length + step.indent.size();
        std::string_view rest = step.read;
        std::size_t word_end = keyword;
        while (word_end < rest.size() && !is_whitespace(static_cast<unsigned char>(rest[word_end])))
            ++word_end;
        found_.add(step, keyword, finding_kind::long_line_piece,
                   why_a_line(step) + "; it begins with the directive " +
                       quoted(rest.substr(keyword, word_end - keyword)) + ", which varno expands");
    }
};

} // namespace

std::unique_ptr<line_observer> reader_check(finding_list& found)
{
    return std::make_unique<check>(found);
}
