#include "analysis/classify_line.h"

#include <gtest/gtest.h>

// An empty piece may carry no address at all, as a default string_view
// does; assigning it must still leave an empty text.
TEST(LineText, TakesAnEmptyPieceWithoutAnAddress)
{
    line_text text;
    text.assign("cmp ax,bx");
    text.assign(std::string_view{});
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.view(), "");
}

// Every directive line empties the condition texts before it splits its
// operands, so a directive without operands takes the same road.
TEST(LineText, DirectiveWithoutOperandsLeavesBothTextsEmpty)
{
    EXPECT_EQ(classify_line("\t.ENDIF\n"), DIR_ENDIF);
    EXPECT_EQ(indent_text.view(), "\t");
    EXPECT_TRUE(condition_text.empty());
    EXPECT_TRUE(condition_code.empty());
}
