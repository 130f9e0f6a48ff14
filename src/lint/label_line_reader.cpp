#include "lint/label_line_reader.h"

#include <array>

#include "analysis/char_classes.h"
#include "lint/assembler_words.h"

namespace {

// The byte after a dot that makes it begin a local name.
bool begins_local_name(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return is_letter(byte) || c == '_' || c == '?' || c == '@' || c == '$';
}

// The bytes of code that may matter: all others are passed over at once.
constexpr auto code_stops = [] {
    std::array<bool, 256> table {};
    table[';'] = table['\''] = table['"'] = table['.'] = true;
    return table;
}();

// The bytes of a line before which nothing it holds can matter.
constexpr auto head_stops = [] {
    std::array<bool, 256> table {};
    table[';'] = table['\''] = table['"'] = table['.'] = table[':'] = true;
    return table;
}();

// A data word has at most five letters; one more tells a longer word.
constexpr std::size_t data_word_kept = 6;

} // namespace

// A comment line, and an indented line with no dot, colon or quote before
// its comment or its end, define nothing and use nothing: most lines of an
// expansion.
bool label_line_reader::can_pass_over(std::string_view line) const
{
    if (head_ != head::blanks || indented_ || line.empty())
        return false;
    if (line[0] == ';')
        return true;
    if (!is_blank_or_tab(line[0]))
        return false;
    for (char c : line)
        if (head_stops[static_cast<unsigned char>(c)])
            return c == ';';
    return true;
}

void label_line_reader::take_last(std::string_view piece)
{
    if (!can_pass_over(piece))
        take(piece);
    end_line();
}

void label_line_reader::take(std::string_view piece)
{
    std::size_t at = 0;
    for (; at < piece.size() && head_ != head::decided; ++at) {
        if (head_ == head::word) {
            // The rest of the first word at once.
            std::size_t end = at;
            while (end < piece.size() && is_name_char(piece[end]))
                ++end;
            if (end > at) {
                word_.append(piece.substr(at, end - at));
                previous_ = piece[end - 1];
                at = end;
                if (at == piece.size())
                    break;
            }
        }
        char c = piece[at];
        bool in_head = head_ == head::blanks || head_ == head::word;
        read_head(c);
        if (!in_head || (head_ != head::blanks && head_ != head::word))
            read_body(piece.substr(at, 1));
        previous_ = c;
    }
    read_body(piece.substr(at));
}

void label_line_reader::end_line()
{
    if (head_ == head::word)
        decide_after_word('\0', true);
    if (head_ == head::second_blanks || head_ == head::second_word)
        decide(head_ == head::second_word && second_word_.size() < data_word_kept && is_data_word(second_word_));
    if (body_ == body::use)
        use(use_);
    head_ = head::blanks;
    indented_ = false;
    word_.clear();
    second_word_.clear();
    body_ = body::code;
    previous_ = '\0';
    use_.clear();
}

// One byte of the line's head: the blanks, the first word, and after a
// word in the first column, blanks and a second word that may be a data
// word.
void label_line_reader::read_head(char c)
{
    switch (head_) {
    case head::blanks:
        if (is_blank_or_tab(c)) {
            indented_ = true;
            return;
        }
        head_ = head::word;
        [[fallthrough]];
    case head::word:
        if (is_name_char(c)) {
            word_ += c;
            return;
        }
        head_ = head::word_ended;
        decide_after_word(c, false);
        return;
    case head::second_blanks:
        if (is_blank_or_tab(c))
            return;
        if (!is_name_char(c)) {
            decide(false);
            return;
        }
        head_ = head::second_word;
        [[fallthrough]];
    case head::second_word:
        if (is_name_char(c)) {
            if (second_word_.size() < data_word_kept)
                second_word_ += c;
            return;
        }
        decide(second_word_.size() < data_word_kept && is_data_word(second_word_));
        return;
    case head::word_ended:
    case head::decided: return;
    }
}

// After the first word, `c` the byte that ended it: a local name is
// defined, a plain label has a colon or, in the first column, a data word
// after it.
void label_line_reader::decide_after_word(char c, bool line_ended)
{
    if (word_.empty()) {
        decide(false);
        return;
    }
    if (word_.size() >= 2 && word_[0] == '.' && begins_local_name(word_[1])) {
        to_.defines_local(word_);
        decide(false);
        return;
    }
    bool may_be_label = !is_digit(static_cast<unsigned char>(word_[0])) && !line_ended;
    if (may_be_label && c == ':') {
        decide(true);
        return;
    }
    if (may_be_label && !indented_ && is_blank_or_tab(c)) {
        head_ = head::second_blanks;
        return;
    }
    decide(false);
}

void label_line_reader::decide(bool plain_label)
{
    if (head_ == head::decided)
        return;
    head_ = head::decided;
    if (plain_label)
        to_.defines_plain(word_);
    for (const std::string& name : waiting_uses_)
        to_.uses_local(name);
    waiting_uses_.clear();
}

void label_line_reader::use(std::string_view name)
{
    if (head_ == head::decided)
        to_.uses_local(name);
    else
        waiting_uses_.emplace_back(name);
}

// The code after the first word: quoted strings passed over, the comment
// ignored, and every dot that begins a local name not glued to a name, a
// "]" or a ")" before it.
void label_line_reader::read_body(std::string_view piece)
{
    std::size_t at = 0;
    while (at < piece.size()) {
        switch (body_) {
        case body::comment: return;
        case body::quoted: {
            std::size_t partner = piece.find(quote_, at);
            if (partner == std::string_view::npos) {
                previous_ = piece.back();
                return;
            }
            previous_ = quote_;
            body_ = body::code;
            at = partner + 1;
            break;
        }
        case body::use: {
            std::size_t end = at;
            while (end < piece.size() && is_name_char(piece[end]))
                ++end;
            use_.append(piece.substr(at, end - at));
            if (end > at)
                previous_ = piece[end - 1];
            at = end;
            if (at == piece.size())
                return;
            use(use_);
            use_.clear();
            body_ = body::code;
            break;
        }
        case body::after_dot:
            if (begins_local_name(piece[at])) {
                use_.clear();
                use_ += '.';
                body_ = body::use;
            } else {
                body_ = body::code;
            }
            break;
        case body::code: {
            std::size_t stop = at;
            while (stop < piece.size() && !code_stops[static_cast<unsigned char>(piece[stop])])
                ++stop;
            if (stop > at)
                previous_ = piece[stop - 1];
            at = stop;
            if (at == piece.size())
                return;
            char c = piece[at++];
            if (c == ';') {
                body_ = body::comment;
                return;
            }
            if (c == '.') {
                bool after_name = is_name_char(previous_) || previous_ == ']' || previous_ == ')';
                if (!after_name)
                    body_ = body::after_dot;
            } else {
                body_ = body::quoted;
                quote_ = c;
            }
            previous_ = c;
            break;
        }
        }
    }
}
