/*
 * Finds by index where the keyword, the condition and the comma stand in a directive's remainder,
 * and gives the checks two scans built on walk_outside_quotes. lay_out takes the lengths of the
 * indentation and the condition as given and does not look for the condition's end itself. An
 * early return leaves the later fields at their defaults, so has_operands and comma are to be
 * tested before the rest is used.
 */
#include "lint/directive_layout.h"

#include "analysis/char_classes.h"



std::size_t unpaired_quote(std::string_view text, std::size_t from, std::size_t to)
{
    return walk_outside_quotes(text, from, to, [](char, std::size_t) { return false; });
}

std::size_t comment_start(std::string_view text, std::size_t from, std::size_t to)
{
    std::size_t at = walk_outside_quotes(text, from, to, [](char c, std::size_t) { return c == ';'; });
    // The walk also stops at a quote without a partner, so the byte is looked at again; no ';'
    // after such a quote counts.
    return at != std::string_view::npos && text[at] == ';' ? at : std::string_view::npos;
}

directive_layout lay_out(std::string_view remainder, std::size_t indent_length, std::size_t condition_length)
{
    std::string_view text = remainder;
    directive_layout layout;
    layout.keyword = indent_length;
    layout.keyword_end = layout.keyword;
    while (layout.keyword_end < text.size() && !is_whitespace(static_cast<unsigned char>(text[layout.keyword_end])))
        ++layout.keyword_end;
    std::size_t at = skip_whitespace(text, layout.keyword_end);
    if (at == text.size() || text[at] == ';')
        return layout;
    layout.has_operands = true;
    layout.bracketed = text[at] == '<';
    layout.condition = at + (layout.bracketed ? 1 : 0);
    layout.stop = layout.condition + condition_length;
    std::size_t comma = text.find(',', layout.stop);
    if (comma == std::string_view::npos)
        return layout;
    layout.comma = comma;
    if (layout.bracketed)
        layout.comma_in_comment = text.substr(layout.stop, comma - layout.stop).find(';') != std::string_view::npos;
    else
        layout.comma_in_comment = comment_start(text, layout.condition, comma) != std::string_view::npos;
    return layout;
}
