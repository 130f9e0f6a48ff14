// What one line of NAME.ASM says about labels, as nasm, yasm and fasm read
// it for their local names: a local name it defines, a plain label that
// begins a scope, the local names it uses.  The line is taken a piece at a
// time as varno writes it, so a line of any length is read without being
// held: only the names themselves are kept, while they are read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class label_line_reader {
public:
    // Where the reader reports what it finds, in the order of the line.
    class listener {
    public:
        virtual ~listener() = default;
        virtual void defines_local(std::string_view name) = 0;
        virtual void defines_plain(std::string_view label) = 0;
        virtual void uses_local(std::string_view name) = 0;
    };

    explicit label_line_reader(listener& to) : to_(to) {}

    // More of the current line, without its line feed.  A carriage return
    // before the line feed changes nothing that is read here.
    void take(std::string_view piece);
    // The line is whole: the next piece begins another.
    void end_line();
    // The last piece of the line, and its end.
    void take_last(std::string_view piece);

private:
    // Where the line's first word stands: what it is decides what it
    // defines, which is told before the names it uses.
    enum class head { blanks, word, word_ended, second_blanks, second_word, decided };
    // What the rest of the line is being read as.
    enum class body { code, after_dot, use, quoted, comment };

    listener& to_;
    head head_ = head::blanks;
    bool indented_ = false;
    std::string word_;        // the first word
    std::string second_word_; // after a first word with blanks after it, up to one byte more than a data word
    body body_ = body::code;
    char previous_ = '\0';    // the byte before the one read, in the line
    char quote_ = '\0';
    std::string use_;         // a local name being read
    std::vector<std::string> waiting_uses_; // names used before the head was decided

    bool can_pass_over(std::string_view line) const;
    void read_head(char c);
    void decide_after_word(char c, bool line_ended);
    void decide(bool plain_label);
    void read_body(std::string_view piece);
    void use(std::string_view name);
};
