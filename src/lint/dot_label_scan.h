// The dot words near a keyword that a source may define as labels
// (".endw:", ".rept db 0"), found in a quick reading of its bytes as they
// stand: every such definition the run can see is found, and a few more,
// since the reading knows nothing of lines, pieces or comments.  A dot
// word that is not among them can never be a label of the source, so a
// finding about it need not wait for the end of the file.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

using word_set = std::set<std::string, std::less<>>;

class dot_label_scan {
public:
    // The next bytes of the source.
    void take(std::string_view bytes, word_set& found);

private:
    enum class state { outside, word, after_word, blanks, second_word };

    state state_ = state::outside;
    std::string word_;
    std::string second_word_;

    void take_byte(char c, word_set& found);
    void end_second_word(word_set& found);
};
