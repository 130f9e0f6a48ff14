/*
 * Guesses which keyword a dot word stands for. The word is put in upper case, looked up among
 * other assemblers' spellings, then among directives that end the search with no answer, and last
 * measured against the rows of the directive table by edit distance. The two lists come first
 * because distance alone would misjudge some of their words.
 */
#include "lint/dot_words.h"

#include <algorithm>
#include <array>
#include <string>

#include "analysis/directive_table.h"
#include "lint/message_text.h"

namespace {

struct other_spelling {
    std::string_view word;
    std::string_view keyword;
    std::string_view hint;
};

// Upper case, with the dot.
constexpr std::array<other_spelling, 11> other_spellings = {{
    {".CONTINUE", ".CNTNU", ""},
    {".CONT", ".CNTNU", ""},
    {".ELSIF", ".ELSEIF", ""},
    {".ELIF", ".ELSEIF", ""},
    {".ENDW", ".WEND", ""},
    {".ENDWHILE", ".WEND", ""},
    {".ENDLOOP", ".LEND", ""},
    {".ENDREPEAT", ".UNTIL", ""},
    {".UNTILCXZ", ".UNTIL", ".UNTIL <dec cx>,Z"},
    {".BREAKIF", ".BREAK", ""},
    {".CONTINUEIF", ".CNTNU", ""},
}};

// The dot directives of the assemblers VARNO's output is written for, and
// of the assemblers its users come from, upper case.
constexpr std::array<std::string_view, 50> assembler_directives = {
    ".MODEL",   ".CODE",     ".DATA",     ".DATA?",     ".STACK",   ".CONST",    ".FARDATA", ".FARDATA?",
    ".STARTUP", ".EXIT",     ".DOSSEG",   ".SEQ",       ".ALPHA",   ".RADIX",    ".LIST",    ".NOLIST",
    ".XLIST",   ".LISTALL",  ".LISTIF",   ".NOLISTIF",  ".LALL",    ".SALL",     ".XALL",    ".LFCOND",
    ".SFCOND",  ".TFCOND",   ".CREF",     ".XCREF",     ".NOCREF",  ".ERR",      ".ERR1",    ".ERR2",
    ".ERRE",    ".ERRNZ",    ".ERRDEF",   ".ERRNDEF",   ".ERRB",    ".ERRNB",    ".ERRIDN",  ".ERRDIF",
    ".8086",    ".8087",     ".186",      ".286",       ".287",     ".386",      ".387",     ".486",
    ".586",     ".END",
};

// The number of single-letter insertions, deletions, changes and swaps of
// neighbours that turn one word into the other.
std::size_t slips_between(std::string_view a, std::string_view b)
{
    constexpr std::size_t longest = 16;
    // The grid holds words of up to 15 bytes, dot included. A longer one gets 16, more than
    // slips_allowed ever grants, so it matches nothing, not even its equal.
    if (a.size() >= longest || b.size() >= longest)
        return longest;
    // d[i][j] is the cost of turning the first i bytes of a into the first j of b.
    std::array<std::array<std::size_t, longest + 1>, longest + 1> d {};
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // A swap of neighbours costs one slip, not two changes: ".WEDN" is one away from
            // ".WEND".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// Short keywords allow fewer slips, or two-letter words would match half
// the alphabet.
std::size_t slips_allowed(std::string_view keyword)
{
    // The dot is not counted, so the keyword must not be empty. ".WEND" has 4 letters and allows 1
    // slip, ".ELSEIF" has 6 and allows 2.
    std::size_t letters = keyword.size() - 1;
    return letters >= 5 ? 2 : letters >= 4 ? 1 : 0;
}

} // namespace

std::optional<meant_keyword> keyword_meant(std::string_view word)
{
    std::string upper = upper_case(word);
    for (const other_spelling& other : other_spellings)
        if (other.word == upper)
            return meant_keyword {other.keyword, true, other.hint};
    // ".END" is one insertion from ".WEND" and would pass for a slip if the search went on.
    if (std::find(assembler_directives.begin(), assembler_directives.end(), upper) != assembler_directives.end())
        return std::nullopt;
    std::optional<meant_keyword> nearest;
    std::size_t fewest = 0;
    for (const directive_row& entry : directive_table) {
        std::size_t slips = slips_between(upper, entry.keyword);
        // An exact match ends the search even when an earlier row was already the nearest.
        if (slips == 0)
            return std::nullopt;
        // Of two equally near keywords the earlier row wins.
        if (slips <= slips_allowed(entry.keyword) && (!nearest || slips < fewest)) {
            nearest = meant_keyword {entry.keyword, false, ""};
            fewest = slips;
        }
    }
    return nearest;
}
