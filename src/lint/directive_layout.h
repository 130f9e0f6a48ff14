// Where the pieces of a directive line stand in it.  classify_line has cut
// the line already; this finds its pieces again by their lengths, so that
// a check can point at a column and look at what stands around them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>


struct directive_layout {
    std::size_t keyword = 0;         // index in the remainder of the keyword
    std::size_t keyword_end = 0;
    bool has_operands = false;       // anything but a comment after the keyword
    bool bracketed = false;
    std::size_t condition = 0;       // the condition's first byte (after a "<")
    std::size_t stop = 0;            // just past the condition: its ">", its ",", or the end
    std::optional<std::size_t> comma; // the comma the code is read after
    // The comma stands in a comment: a ";" outside quotes comes before it.
    bool comma_in_comment = false;
};

// For the remainder of a directive line, cut by classify_line into an
// indentation and a condition of the lengths given.
directive_layout lay_out(std::string_view remainder, std::size_t indent_length, std::size_t condition_length);

// Walks text[from, to) as the condition scan does: a quote jumps to its
// partner, anywhere later on the line.  `on_byte` sees every byte outside
// quotes, with its position, and may stop the walk.  The result is where
// it stopped, the position of a quote with no partner, or npos.
template <typename visitor>
std::size_t walk_outside_quotes(std::string_view text, std::size_t from, std::size_t to, visitor on_byte)
{
    for (std::size_t at = from; at < to; ++at) {
        char c = text[at];
        if (c == '\'' || c == '"') {
            std::size_t partner = text.find(c, at + 1);
            if (partner == std::string_view::npos)
                return at;
            at = partner;
            continue;
        }
        if (on_byte(c, at))
            return at;
    }
    return std::string_view::npos;
}

// The first quote in `text` from `from` on that has no partner later in
// the text, outside every quoted string before it; npos when none.
std::size_t unpaired_quote(std::string_view text, std::size_t from, std::size_t to);

// The first ";" in text[from, to) outside quoted strings; npos when none.
std::size_t comment_start(std::string_view text, std::size_t from, std::size_t to);

