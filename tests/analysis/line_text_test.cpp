// The per-line texts of a directive when a piece is missing: an empty piece
// (no condition code after the condition, no condition at all) must leave an
// empty text, and filling it from a view without data must be well-defined
// (the sanitizer build checks that).
#include <gtest/gtest.h>

#include "analysis/classify_line.h"

TEST(LineTextTest, MissingPiecesLeaveEmptyTexts)
{
    struct directive_case {
        const char* line;
        directive_kind kind;
        const char* condition;
        const char* code;
    };
    const directive_case cases[] = {
        {".WHILE <test al,al>\n", DIR_LOOP_OPEN, "test al,al", ""},
        {".IF stc\n", DIR_IF, "stc\n", ""},
        {"\t.ENDIF\n", DIR_ENDIF, "", ""},
        {".BREAK ; leave\n", DIR_BREAK, "", ""},
    };
    for (const directive_case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(classify_line(c.line), c.kind);
        EXPECT_EQ(condition_text.view(), c.condition);
        EXPECT_EQ(condition_code.view(), c.code);
    }
}

TEST(LineTextTest, AssigningAnEmptyViewEmptiesTheText)
{
    line_text text;
    text.assign("cmp ax,bx");
    text.assign({});
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.bytes[0], '\0');
}
