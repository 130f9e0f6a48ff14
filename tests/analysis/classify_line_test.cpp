/*
 * Checks the cutting of a line into directive kind, indent, condition and code. Tables of whole
 * lines go through expect_classified, and the directive table also through expect_views_of. The
 * rule for keywords alone is tested on match_keyword, which then serves as the yardstick for
 * classify_line over every row of directive_table.
 */
#include "analysis/classify_line.h"

#include <gtest/gtest.h>

// Each row owns its line, so the views classify_line returns stay valid while the row is compared.
struct classify_case {
    std::string text;
    directive_kind kind;
    std::string indent;
    std::string condition;
    std::string code;
};

static void expect_classified(const classify_case& c)
{
    directive_line line = classify_line(c.text);
    EXPECT_EQ(line.kind, c.kind) << c.text;
    EXPECT_EQ(line.indent, c.indent) << c.text;
    EXPECT_EQ(line.condition, c.condition) << c.text;
    EXPECT_EQ(line.code, c.code) << c.text;
}

// The pieces are views of the line itself, never of a copy.
static void expect_views_of(const std::string& text)
{
    directive_line line = classify_line(text);
    std::string_view whole = text;
    // An empty piece is skipped because it may point nowhere. The upper bound allows equality,
    // since a piece may run to the very end of the line.
    for (std::string_view piece : {line.indent, line.condition, line.code})
        if (!piece.empty()) {
            EXPECT_GE(piece.data(), whole.data()) << text;
            EXPECT_LE(piece.data() + piece.size(), whole.data() + whole.size()) << text;
        }
}

TEST(ClassifyLine, CutsDirectiveLinesIntoTheirPieces)
{
    // A bracketed condition ends at the first > outside quotes, and what lies before the next
    // comma is dropped: "<a>b>,E" gives "a" and "E". A bare one ends at the first comma outside
    // quotes, so "cmp ax,bx ,E" gives "cmp ax" and "bx". The code is the run of letters directly
    // after the comma: "NZ1" gives "NZ", and a blank or quote there gives nothing. With no closing
    // bracket or quote, the condition takes the rest of the line, line feed included.
    const classify_case cases[] = {
        {"\t.IF <cmp ax,'<'>,E ; note\n", DIR_IF, "\t", "cmp ax,'<'", "E"},
        {".WHILE <test al,1>,NZ\n", DIR_LOOP_OPEN, "", "test al,1", "NZ"},
        {"\t\t.WHILE\tdec cx,NZ\n", DIR_LOOP_OPEN, "\t\t", "dec cx", "NZ"},
        {".WHILE <cmp byte ptr [si],0>,NE ; scan\n", DIR_LOOP_OPEN, "", "cmp byte ptr [si],0", "NE"},
        {"  .ENDIF\n", DIR_ENDIF, "  ", "", ""},
        {"\t.BREAK\n", DIR_BREAK, "\t", "", ""},
        {".BREAK ,C\n", DIR_BREAK, "", "", "C"},
        {".ELSE ;x\n", DIR_ELSE, "", "", ""},
        {".IF or_something\n", DIR_IF, "", "or_something\n", ""},
        {".IF cmp ax,bx ,E\n", DIR_IF, "", "cmp ax", "bx"},
        {".IF , E\n", DIR_IF, "", "", ""},
        {".IF <cmp al,1> ; see,E\n", DIR_IF, "", "cmp al,1", "E"},
        {".IF <cmp ax,bx\n", DIR_IF, "", "cmp ax,bx\n", ""},
        {".IF <a>b>,E\n", DIR_IF, "", "a", "E"},
        // every keyword, with its kind
        {".ELSEIF <x>,Z\n", DIR_ELSEIF, "", "x", "Z"},
        {".REPEAT\n", DIR_LOOP_OPEN, "", "", ""},
        {".LOOP\n", DIR_LOOP_OPEN, "", "", ""},
        {".CNTNU <y>,C\n", DIR_CNTNU, "", "y", "C"},
        {".UNTIL <cmp al,0>,E\n", DIR_LOOP_CLOSE, "", "cmp al,0", "E"},
        {".WEND\n", DIR_LOOP_CLOSE, "", "", ""},
        {".LEND dec cx,NZ\n", DIR_LOOP_CLOSE, "", "dec cx", "NZ"},
        // quotes of both kinds, doubled quotes, and a quote with no partner
        {".IF <cmp al,'>'>,E\n", DIR_IF, "", "cmp al,'>'", "E"},
        {".IF <cmp al,\">\">,E\n", DIR_IF, "", "cmp al,\">\"", "E"},
        {".IF <mov al,'it''s'>,Z\n", DIR_IF, "", "mov al,'it''s'", "Z"},
        {".IF <cmp al,\"'\">,E\n", DIR_IF, "", "cmp al,\"'\"", "E"},
        {".IF cmp al,',',E\n", DIR_IF, "", "cmp al", ""},
        {".IF mov al,',' x,E\n", DIR_IF, "", "mov al", ""},
        {".IF 'a,b',NZ\n", DIR_IF, "", "'a,b'", "NZ"},
        {".IF <cmp al,'x>,E\n", DIR_IF, "", "cmp al,'x>,E\n", ""},
        {".IF 'abc,E\n", DIR_IF, "", "'abc,E\n", ""},
        // operands that yield empty pieces, trimmed nothing
        {".IF ,Z\n", DIR_IF, "", "", "Z"},
        {".IF <>,Z\n", DIR_IF, "", "", "Z"},
        {".IF < cmp ax,bx >,E\n", DIR_IF, "", " cmp ax,bx ", "E"},
        {".IF dec cx ,NZ\n", DIR_IF, "", "dec cx ", "NZ"},
        {".IF dec cx ; a\n", DIR_IF, "", "dec cx ; a\n", ""},
        {".IF <x>junk,E\n", DIR_IF, "", "x", "E"},
        {".IF <x>,NZ1\n", DIR_IF, "", "x", "NZ"},
        {".IF <x>,\xc5Z\n", DIR_IF, "", "x", ""},
        {".IF <x>,nc\n", DIR_IF, "", "x", "nc"},
        {".IF <x>,E", DIR_IF, "", "x", "E"},
        {".ENDIF \n", DIR_ENDIF, "", "", ""},
        {".ENDIF\r", DIR_ENDIF, "", "", ""},
    };
    for (const classify_case& c : cases) {
        expect_classified(c);
        expect_views_of(c.text);
    }
}

TEST(ClassifyLine, LinesThatAreNoDirectiveHaveNoPieces)
{
    // Keywords are matched by case and need whitespace after them, so "  .ENDIF" at the very end
    // of the text is no directive. Its indent is then empty too, despite the two blanks. Form
    // feeds and vertical tabs do not count as indentation.
    const classify_case cases[] = {
        {".if <x>,E\n", DIR_NONE, "", "", ""},
        {".ELSE;x\n", DIR_NONE, "", "", ""},
        {"  .ENDIF", DIR_NONE, "", "", ""},
        {".IFX <a>,E\n", DIR_NONE, "", "", ""},
        {"\f.IF <x>,E\n", DIR_NONE, "", "", ""},
        {"\v.IF <x>,E\n", DIR_NONE, "", "", ""},
        {"mov ax,bx .IF\n", DIR_NONE, "", "", ""},
        {"\n", DIR_NONE, "", "", ""},
        {" \t\n", DIR_NONE, "", "", ""},
        {"", DIR_NONE, "", "", ""},
        {".", DIR_NONE, "", "", ""},
        {".Endif\n", DIR_NONE, "", "", ""},
        {std::string(".IF\0 <x>,E\n", 11), DIR_NONE, "", "", ""},
    };
    for (const classify_case& c : cases)
        expect_classified(c);
}

TEST(ClassifyLine, NulBytesAreOrdinaryCharacters)
{
    // The lengths are given because a string built from the bare literal would stop at the first
    // NUL.
    expect_classified({std::string(".IF <a\0,b>,E\n", 13), DIR_IF, "", std::string("a\0,b", 4), "E"});
    // The NUL after Z is no letter, so it ends the code there.
    expect_classified({std::string(".IF a\0b,Z\0\n", 12), DIR_IF, "", std::string("a\0b", 3), "Z"});
}

TEST(MatchKeyword, NeedsTheKeywordThenWhitespace)
{
    EXPECT_TRUE(match_keyword(" \t.IF x", ".IF"));
    EXPECT_TRUE(match_keyword(".IF\n", ".IF"));
    EXPECT_FALSE(match_keyword(".IF", ".IF"));
    EXPECT_FALSE(match_keyword(".IF;", ".IF"));
    // The byte after ".ELSE" is I, not whitespace; this keeps a keyword from matching where it
    // only begins a longer one.
    EXPECT_FALSE(match_keyword(".ELSEIF x", ".ELSE"));
    EXPECT_FALSE(match_keyword(".I", ".IF"));
    EXPECT_FALSE(match_keyword(".if x", ".IF"));
    EXPECT_FALSE(match_keyword("\f.IF x", ".IF"));
}

// match_keyword is the plain reading of the rule, byte by byte; classify_line
// reaches the same answer by its letter groups and wide compares.  Every
// keyword, cut short, lengthened and followed by each kind of byte, under
// each kind of indentation, must be recognised by both or by neither, and
// as the kind its row names.
TEST(ClassifyLine, AgreesWithThePlainKeywordMatchOnEveryKeyword)
{
    const std::string indents[] = {"", " ", "\t", " \t  \t", "\n", "\r"};
    // The NUL is built by count, since the literal "\0" would convert to an empty string. With 6
    // indents, 3 words and 14 followers, each keyword is tried in 252 lines.
    const std::string followers[] = {"", " ", "\t", "\n", "\r", " <x>,E\n", ";", ":", "X", "F", "0",
                                     std::string(1, '\0'), "\x1a", "\xc9"};
    for (const directive_row& row : directive_table) {
        std::string_view keyword = row.keyword;
        // A changed word can be another keyword: ".ELSE" lengthened by "IF" is ".ELSEIF". The
        // expected row is therefore looked up in the whole table below, not taken to be this one.
        const std::string words[] = {std::string(keyword), std::string(keyword.substr(0, keyword.size() - 1)),
                                     std::string(keyword) + "IF"};
        for (const std::string& indent : indents)
            for (const std::string& word : words)
                for (const std::string& follower : followers) {
                    std::string line = indent + word + follower;
                    const directive_row* expected = nullptr;
                    for (const directive_row& other : directive_table)
                        if (match_keyword(line, other.keyword))
                            expected = &other;
                    directive_line got = classify_line(line);
                    // Rows are compared by address, so classify_line must return a pointer into
                    // directive_table itself, and null when no keyword matches.
                    EXPECT_EQ(got.row, expected) << line;
                    EXPECT_EQ(got.kind, expected ? expected->kind : DIR_NONE) << line;
                }
    }
}
