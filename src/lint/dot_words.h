// Words with a dot in front that are no varno keyword, in one place: the
// spellings that other assemblers' structured directives use for varno's
// keywords, and the assemblers' own dot directives, which varno passes on
// and which must never be taken for a slip.
#pragma once

#include <optional>
#include <string_view>

struct meant_keyword {
    std::string_view keyword;
    bool other_spelling; // another assembler's word, rather than a near miss
    std::string_view hint; // what to write, when more than the keyword is needed
};

// The keyword a dot word at the start of a statement most likely means,
// compared without regard to case: another assembler's spelling of it, or
// a word within a small number of typing slips of it.  Nothing for a
// keyword itself, an assembler's own dot directive or a word close to none.
std::optional<meant_keyword> keyword_meant(std::string_view word);
