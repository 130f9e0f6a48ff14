// What each kind of finding is and what to do about it, in the words the
// language server's hover and the SARIF rules show.
#include <array>

#include "lint/finding.h"

namespace {

// One row of the table below. The views refer to string literals, so the texts handed out from
// here stay valid for the whole run.
struct kind_text {
    finding_kind kind;
    std::string_view summary;
    std::string_view help;
};

// The one place where a kind gets its texts; the lookups and the list of kinds are all derived
// from it. The size is written out by hand: a row beyond it does not compile, but a missing row
// does, and leaves a last entry with a kind of value zero and empty texts, which all_finding_kinds
// would list as well. So a new kind needs both its row and a higher size.
constexpr std::array<kind_text, 19> kind_texts = {{
    {finding_kind::lost_code, "A blank or a tab between the comma and the condition code, so the code is not read.",
     "Write the code right after the comma, as ',E': varno reads the code only there, and without it no jump is "
     "written."},
    {finding_kind::unclosed_condition, "A '<' or a quote in the condition that is never closed.",
     "Close the '<' with '>' (and every quote with its partner) before the comma and the code; until then the "
     "condition runs to the end of the line and no jump is written."},
    {finding_kind::invalid_jump, "A condition code that makes no jump the 8086 has.",
     "Write one of the codes in upper case (Z, NZ, C, NC, E, NE, B, AE, A, BE, L, GE, G, LE, S, NS, O, NO, P, NP, "
     "PE, PO, CXZ with .BREAK and .CNTNU) right after the comma, outside the comment."},
    {finding_kind::near_miss_directive, "A keyword in another case, or glued to what follows it.",
     "Write the keyword in upper case and follow it by a blank, a tab or the line end: otherwise varno copies the "
     "line as it stands."},
    {finding_kind::keyword_at_end, "A keyword with nothing after it, not even a line end.",
     "End the line with a line end: a keyword that ends the file or meets a Control-Z is no directive."},
    {finding_kind::dead_branch, "An .ELSE or .ELSEIF after the chain's .ELSE, which nothing can reach.",
     "Move the branch before the chain's .ELSE, or close the chain with .ENDIF before it."},
    {finding_kind::block_mismatch, "A block never closed, or a block diagnostic of varno.",
     "Close every block with its own closer: .ENDIF for .IF, .WEND for .WHILE, .UNTIL for .REPEAT, .LEND for "
     ".LOOP."},
    {finding_kind::generated_label, "A label of the forms varno generates that this file's expansion also defines.",
     "Choose a label name of another form than _fN, _eN or _bN."},
    {finding_kind::local_label_scope, "A local label cut off from its scope by generated labels.",
     "Use a plain label, or keep the local label and its uses on one side of the directive."},
    {finding_kind::split_equ, "A label with a colon before EQU.",
     "Write the name without the colon: 'NAME equ ...'."},
    {finding_kind::early_end, "A Control-Z that ends the input before the file ends.",
     "Remove the Control-Z (byte 26), or everything after it is left out of the output."},
    {finding_kind::long_line_piece, "A piece of a long line, or of one with a Control-Z, that varno treats as a line.",
     "Keep lines under 255 characters and without Control-Z, or the rest of the line is read as a line of its "
     "own."},
    {finding_kind::unknown_directive, "A dot word close to a keyword, or another assembler's spelling of one.",
     "Write varno's keyword: the line is otherwise copied as it stands and its block is missing."},
    {finding_kind::ignored_operands, "Operands after .ELSE or .ENDIF, which varno drops.",
     "Remove them, put them in a comment after ';', or write .ELSEIF for a branch with a condition."},
    {finding_kind::missing_comma, "A condition code with no comma before it.",
     "Put a comma between the condition and its code, as '<cmp ax,bx>,E'."},
    {finding_kind::unused_flags, "A compare whose flags no condition code uses.",
     "Write the condition code after a comma, as '<cmp al,13>,E': without one no jump is written."},
    {finding_kind::hidden_byte, "A Control-Z inside a line, or a blank that is no ASCII blank.",
     "Type an ASCII blank or a tab instead of the Unicode space; write a byte 26 as a number."},
    {finding_kind::label_hides_directive, "A label that varno does not split off, before a keyword.",
     "Put the label on a line of its own, or use a plain label in the first column."},
    {finding_kind::expression_condition,
     "A condition written as an expression, as other assemblers' structured directives take it.",
     "Write the instruction that sets the flags and the code that tests them, as '<cmp ax,bx>,E': varno copies an "
     "expression as an instruction, which the assembler rejects or misreads."},
}};

// Takes the kinds out of the rows in table order, so moving a row also moves its kind in what
// all_finding_kinds returns. The size comes from kind_texts, so the two arrays cannot differ in
// length.
constexpr std::array<finding_kind, kind_texts.size()> kinds_in_order()
{
    std::array<finding_kind, kind_texts.size()> kinds {};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i] = kind_texts[i].kind;
    return kinds;
}

// A separate array is needed because a span wants the kinds side by side, while in kind_texts the
// two views of each row lie between them. It is filled at compile time and has static storage, so
// a span over it does not dangle.
constexpr std::array<finding_kind, kind_texts.size()> all_kinds = kinds_in_order();

// Searches by kind instead of using the enumerator as an index, so the rows may stand in another
// order than the enumeration. Were a kind to have two rows, the first would win.
const kind_text* text_of(finding_kind kind)
{
    // The row must be bound by reference: its address is returned, and that of a copy would dangle
    // after the loop.
    for (const kind_text& each : kind_texts)
        if (each.kind == kind)
            return &each;
    // Reached for a kind without a row; both callers test for null before they read a text.
    return nullptr;
}

} // namespace

std::string_view kind_summary(finding_kind kind)
{
    // A kind without a row gives an empty summary, not an error, so a forgotten row shows up only
    // as missing text.
    const kind_text* text = text_of(kind);
    return text ? text->summary : "";
}

std::string_view kind_help(finding_kind kind)
{
    const kind_text* text = text_of(kind);
    return text ? text->help : "";
}

// The span refers to all_kinds and owns nothing; callers may keep it for the whole run.
std::span<const finding_kind> all_finding_kinds()
{
    return all_kinds;
}
