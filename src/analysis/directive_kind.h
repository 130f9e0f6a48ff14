// What the first word of a line makes of it: the kind of directive, which
// names its expansion routine.  Keywords that do the same share a kind (the
// three loop openers, the three loop closers); each has its row in
// directive_table.h.  The values of .IF and of the loop openers double as
// the kinds of the blocks on the block stack.
#pragma once

enum directive_kind : int {
    DIR_NONE = 0,
    DIR_IF = 1,
    DIR_ELSEIF = 2,
    DIR_ELSE = 3,
    DIR_ENDIF = 4,
    DIR_LOOP_OPEN = 5,  // .WHILE .REPEAT .LOOP
    DIR_BREAK = 6,
    DIR_CNTNU = 7,
    DIR_LOOP_CLOSE = 8, // .UNTIL .WEND .LEND
};
