/*
 * Splits a line in two steps: split_off_label cuts a leading name with its colons off the front,
 * and classify then looks for a directive keyword in what remains. Only when one matches are the
 * indentation, condition and code filled in, by classify and split_operands; otherwise the kind
 * stays none. The jump helpers turn such a code into a lower-case mnemonic, as it stands or
 * inverted.
 */
#include "line_model.h"

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool starts_label(char c)
{
    return is_ascii_letter(c) || c == '_' || c == '?' || c == '$' || c == '@';
}

bool continues_label(char c)
{
    return starts_label(c) || (c >= '0' && c <= '9');
}

void split_off_label(std::string_view line, modelled_line& model)
{
    std::size_t end = 0;
    if (!line.empty() && starts_label(line[0])) {
        end = 1;
        while (end < line.size() && continues_label(line[end]))
            ++end;
        std::size_t colons = end;
        while (end < line.size() && line[end] == ':')
            ++end;
        model.label_part = std::string(line.substr(0, end));
        // With a colon the label gets a line of its own: "top: nop" gives "top:" plus a line feed,
        // and " nop". Without one, "mov ax" merely splits into "mov" and " ax", which join up to
        // the same bytes.
        if (end > colons)
            model.label_part += '\n';
    }
    model.rest = std::string(line.substr(end));
}

struct keyword {
    std::string_view text;
    modelled_kind kind;
};

constexpr keyword keywords[] = {
    {".IF", modelled_kind::if_open},        {".ELSEIF", modelled_kind::elseif},
    {".ELSE", modelled_kind::else_branch},  {".ENDIF", modelled_kind::endif},
    {".WHILE", modelled_kind::loop_open},   {".REPEAT", modelled_kind::loop_open},
    {".LOOP", modelled_kind::loop_open},    {".BREAK", modelled_kind::loop_break},
    {".CNTNU", modelled_kind::loop_continue}, {".UNTIL", modelled_kind::loop_close},
    {".WEND", modelled_kind::loop_close},   {".LEND", modelled_kind::loop_close},
};

// Index of the first `stop` outside quotes from `at`, or the end.
std::size_t find_unquoted(std::string_view text, std::size_t at, char stop)
{
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c == stop)
            return at;
        if (c == '\'' || c == '"') {
            std::size_t partner = text.find(c, at + 1);
            if (partner == std::string_view::npos)
                return text.size();
            at = partner;
        }
    }
    return text.size();
}

void split_operands(std::string_view text, std::size_t at, modelled_line& model)
{
    while (at < text.size() && is_space(text[at]))
        ++at;
    if (at == text.size() || text[at] == ';')
        return;
    std::size_t stop;
    if (text[at] == '<') {
        stop = find_unquoted(text, at + 1, '>');
        model.condition = std::string(text.substr(at + 1, stop - at - 1));
    } else {
        stop = find_unquoted(text, at, ',');
        model.condition = std::string(text.substr(at, stop - at));
    }
    // For ".IF <cmp ax,1>,E" the search starts at the ">", so the comma inside the condition is
    // passed over and the code is "E". Without angle brackets, stop is already the comma or the
    // end of the text.
    std::size_t comma = text.find(',', stop);
    if (comma == std::string_view::npos)
        return;
    for (std::size_t i = comma + 1; i < text.size() && is_ascii_letter(text[i]); ++i)
        model.code += text[i];
}

void classify(std::string_view text, modelled_line& model)
{
    std::size_t start = 0;
    while (start < text.size() && is_space(text[start]))
        ++start;
    std::string_view word = text.substr(start);
    for (const keyword& entry : keywords) {
        std::size_t length = entry.text.size();
        // The size test keeps word[length] in range, so a keyword that ends the text with nothing
        // after it is no directive.
        if (word.size() > length && word.substr(0, length) == entry.text && is_space(word[length])) {
            model.kind = entry.kind;
            model.indent = std::string(text.substr(0, start));
            split_operands(text, start + length, model);
            return;
        }
    }
}

std::string lowered_jump(std::string_view prefix, std::string_view code)
{
    std::string text(prefix);
    text.append(code);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

} // namespace

modelled_line model_line(std::string_view line)
{
    modelled_line model;
    split_off_label(line, model);
    // classify reads rest through a view while it fills the other fields, so it must not change
    // rest itself.
    classify(model.rest, model);
    return model;
}

std::string modelled_direct_jump(std::string_view code)
{
    return lowered_jump("j", code);
}

std::string modelled_inverted_jump(std::string_view code)
{
    // The parity codes are each other's inverse; the general rule below would turn "PE" into
    // "jnpe".
    if (code == "PE")
        return "jpo";
    if (code == "PO")
        return "jpe";
    // A leading N is taken off rather than doubled: "NZ" gives "jz", while "Z" gives "jnz".
    if (!code.empty() && code[0] == 'N')
        return lowered_jump("j", code.substr(1));
    return lowered_jump("jn", code);
}

std::string_view modelled_failure_message(modelled_kind kind)
{
    switch (kind) {
    case modelled_kind::elseif: return ".ELSEIF w/o .IF";
    case modelled_kind::else_branch: return ".ELSE w/o .IF";
    case modelled_kind::endif: return ".ENDIF w/o .IF";
    case modelled_kind::loop_break: return ".BREAK w/ no .LOOP open";
    case modelled_kind::loop_continue: return ".CNTNU w/ no .LOOP open";
    case modelled_kind::loop_close: return ".LEND w/ no .LOOP open";
    default: return {};
    }
}
