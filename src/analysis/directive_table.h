// The directives, one row each: everything the program knows of a directive
// that is not its expansion routine.  classify_line finds the row by the
// keyword; the expansion checks what the row says must be open and reports
// the row's message when it is not, then calls the routine for the kind
// (expand_directive, in src/expand/expand_line.cpp, a switch with no
// default, so a kind it forgets fails the build); varnolint reads the rest.
#pragma once

#include <string_view>

#include "analysis/directive_kind.h"

// What must be open for a directive to fit; one that does not fit is echoed
// and reported.
enum class needs_open {
    nothing,
    if_block_on_top, // the innermost open block is an if-block
    loop_on_top,     // the innermost open block is a loop
    any_loop,        // a loop is open, under any number of if-blocks
};

// The jump a directive's condition code makes.
enum class code_jump {
    none,      // the directive takes no condition
    when_fails, // the inverted jump, past the block or out of the loop
    when_holds, // the direct jump, out of the loop or back to its head
};

struct directive_row {
    std::string_view keyword; // byte for byte: case matters
    directive_kind kind;
    needs_open needs;
    std::string_view mismatch;     // the diagnostic when it does not fit
    code_jump jump;
    std::string_view without_jump; // what it does when no jump is written
};

// What the keywords of one kind share.  Every loop closer is reported as
// .LEND, whichever it is.
inline constexpr std::string_view no_loop_to_close = ".LEND w/ no .LOOP open";
inline constexpr std::string_view loop_opener_without_jump = "so the loop is never left by this test";
inline constexpr std::string_view loop_closer_without_jump =
    "so the closer always jumps back and the loop never ends by this test";
inline constexpr std::string_view branch_without_jump = "so the branch always runs";

// Grouped by the letter after the dot, which leaves one to three keywords to
// compare for any word (classify_line checks at compile time that each
// group stands together and that every keyword has three to seven bytes).
// At most one keyword can match a word (whitespace must follow it), so the
// order within a group changes no result; .ENDIF, which closes every .IF,
// comes first among the E words to be found first.
inline constexpr directive_row directive_table[] = {
    {".BREAK", DIR_BREAK, needs_open::any_loop, ".BREAK w/ no .LOOP open", code_jump::when_holds,
     "so .BREAK always leaves the loop"},
    {".CNTNU", DIR_CNTNU, needs_open::any_loop, ".CNTNU w/ no .LOOP open", code_jump::when_holds,
     "so .CNTNU always goes back to the loop's head"},
    {".ENDIF", DIR_ENDIF, needs_open::if_block_on_top, ".ENDIF w/o .IF", code_jump::none, ""},
    {".ELSEIF", DIR_ELSEIF, needs_open::if_block_on_top, ".ELSEIF w/o .IF", code_jump::when_fails,
     branch_without_jump},
    {".ELSE", DIR_ELSE, needs_open::if_block_on_top, ".ELSE w/o .IF", code_jump::none, ""},
    {".IF", DIR_IF, needs_open::nothing, "", code_jump::when_fails, branch_without_jump},
    {".LOOP", DIR_LOOP_OPEN, needs_open::nothing, "", code_jump::when_fails, loop_opener_without_jump},
    {".LEND", DIR_LOOP_CLOSE, needs_open::loop_on_top, no_loop_to_close, code_jump::when_fails, loop_closer_without_jump},
    {".REPEAT", DIR_LOOP_OPEN, needs_open::nothing, "", code_jump::when_fails, loop_opener_without_jump},
    {".UNTIL", DIR_LOOP_CLOSE, needs_open::loop_on_top, no_loop_to_close, code_jump::when_fails, loop_closer_without_jump},
    {".WHILE", DIR_LOOP_OPEN, needs_open::nothing, "", code_jump::when_fails, loop_opener_without_jump},
    {".WEND", DIR_LOOP_CLOSE, needs_open::loop_on_top, no_loop_to_close, code_jump::when_fails, loop_closer_without_jump},
};
