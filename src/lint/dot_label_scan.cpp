#include "lint/dot_label_scan.h"

#include <algorithm>
#include <cstring>

#include "analysis/char_classes.h"
#include "analysis/directive_table.h"
#include "lint/assembler_words.h"
#include "lint/dot_words.h"
#include "lint/message_text.h"

namespace {

// As the check reads a dot word: letters, digits and "_".
bool is_word_char(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return is_letter(byte) || is_digit(byte) || c == '_';
}

// A keyword as it stands is no near miss of one: most dot words of a
// source.
bool is_keyword(std::string_view word)
{
    for (const directive_row& row : directive_table)
        if (row.keyword == word)
            return true;
    return false;
}

// Longer words are no keyword's near miss nor a data word; a byte more
// tells them.
constexpr std::size_t longest_word = 16;

} // namespace

void dot_label_scan::take(std::string_view bytes, word_set& found)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (state_ == state::outside) {
            const void* dot = std::memchr(bytes.data() + at, '.', bytes.size() - at);
            if (!dot)
                return;
            at = static_cast<std::size_t>(static_cast<const char*>(dot) - bytes.data());
        } else if (state_ == state::word) {
            // The rest of the word at once, up to a carriage return or its end.
            std::size_t end = at;
            while (end < bytes.size() && is_word_char(bytes[end]))
                ++end;
            word_.append(bytes.substr(at, std::min(end - at, longest_word + 1 - std::min(word_.size(), longest_word + 1))));
            at = end;
            if (at == bytes.size())
                return;
        }
        take_byte(bytes[at++], found);
    }
}

// The reader drops carriage returns, so they are passed over everywhere.
void dot_label_scan::take_byte(char c, word_set& found)
{
    if (c == '\r')
        return;
    switch (state_) {
    case state::outside:
        word_.assign(1, '.');
        state_ = state::word;
        return;
    case state::word:
        if (is_word_char(c)) {
            if (word_.size() <= longest_word)
                word_ += c;
            return;
        }
        state_ = state::after_word;
        [[fallthrough]];
    case state::after_word:
        if (is_keyword(word_))
            state_ = state::outside;
        else if (c == ':' && keyword_meant(word_))
            found.emplace(word_);
        else
            state_ = is_whitespace(static_cast<unsigned char>(c)) ? state::blanks : state::outside;
        if (c == ':')
            state_ = state::outside;
        break;
    case state::blanks:
        if (is_whitespace(static_cast<unsigned char>(c)))
            return;
        second_word_.clear();
        state_ = state::second_word;
        [[fallthrough]];
    case state::second_word:
        if (is_word_char(c) && second_word_.size() <= longest_word) {
            second_word_ += c;
            return;
        }
        end_second_word(found);
        break;
    }
    if (c == '.' && state_ == state::outside)
        take_byte(c, found);
}

// A data word, EQU or LABEL after the dot word makes it a label: words of
// two to five letters, so most second words are passed over at once.
void dot_label_scan::end_second_word(word_set& found)
{
    state_ = state::outside;
    if (second_word_.size() < 2 || second_word_.size() > 5)
        return;
    std::string upper = upper_case(second_word_);
    if ((is_data_word(second_word_) || upper == "EQU" || upper == "LABEL") && keyword_meant(word_))
        found.emplace(word_);
}
