// An independent model of what one delivered line turns into: the label
// split off its front, and whether the rest is a directive and with which
// pieces.  Written from the language's rules, not from the program's code.
#pragma once

#include <string>
#include <string_view>

enum class modelled_kind { none, if_open, elseif, else_branch, endif, loop_open, loop_break, loop_continue, loop_close };

struct modelled_line {
    std::string label_part;  // what label splitting writes, in line-feed form
    std::string rest;        // what expansion receives
    modelled_kind kind = modelled_kind::none;
    std::string indent;
    std::string condition;
    std::string code;

    bool plain() const { return label_part.empty() && kind == modelled_kind::none; }
};

modelled_line model_line(std::string_view line);

// The jump taken when the code holds, and the one taken when it fails.
std::string modelled_direct_jump(std::string_view code);
std::string modelled_inverted_jump(std::string_view code);

// The message a directive of this kind raises when it does not fit the open
// blocks; empty for the openers, which always fit.
std::string_view modelled_failure_message(modelled_kind kind);
