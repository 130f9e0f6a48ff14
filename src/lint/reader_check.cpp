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

// Padding that DOS editors put after the end mark: more Control-Z's, line
// ends, blanks, NUL bytes.
bool is_padding(char c)
{
    return c == control_z || c == '\0' || is_whitespace(static_cast<unsigned char>(c));
}

class check final : public line_observer {
public:
    explicit check(finding_list& found) : found_(found) {}

    void see(const line_step& step) override
    {
        if (cut_directive_) {
            if (step.continues_line && step.kind == DIR_NONE && !step.label().ends_with(':') &&
                !only_whitespace(step.read))
                found_.add(*cut_directive_, cut_directive_->label_length + cut_directive_->indent.size(),
                           finding_kind::long_line_piece, why_cut(*cut_directive_));
            cut_directive_.reset();
        }
        if (step.continues_line)
            see_piece(step);
        bool cut = step.ended_by == line_end::length_limit || step.ended_by == line_end::control_z;
        if (step.kind != DIR_NONE && cut) {
            cut_directive_ = step;
            cut_directive_->output.clear();
        }
    }

    void finish(const run_end& end) override
    {
        if (!end.stopped_at_control_z)
            return;
        std::string_view bytes = found_.source().bytes();
        std::size_t last = bytes.size();
        while (last > end.stop_offset && is_padding(bytes[last - 1]))
            --last;
        if (last <= end.stop_offset)
            return;
        found_.add_at(end.stop_offset, finding_kind::early_end,
                      "a Control-Z where varno begins a line ends its input: " + what_is_lost(end.stop_offset, last) +
                          " is left out of the output");
    }

private:
    finding_list& found_;
    std::optional<line_step> cut_directive_;

    // The text from the Control-Z at STOP to the last byte before END that is
    // no padding: the rest of its own line, or lines down to a later one.
    std::string what_is_lost(std::size_t stop, std::size_t end) const
    {
        std::int64_t stop_line = found_.source().position_of(stop).line;
        std::int64_t last_line = found_.source().position_of(end - 1).line;
        if (last_line == stop_line)
            return "the rest of this line";
        return "everything after it, to line " + number_text(last_line) + ",";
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
        if (step.start > 0 && found_.source().bytes()[step.start - 1] == control_z)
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
