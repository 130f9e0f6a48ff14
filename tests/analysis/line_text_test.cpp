#include "analysis/classify_line.h"

#include <gtest/gtest.h>

#include "io/copy_piece.h"

// An empty piece may carry no address at all, as a default string_view
// does; the copy every writer uses must take it and write nothing.
TEST(LineText, AnEmptyPieceWithoutAnAddressCopiesNothing)
{
    char into[4] = {'a', 'b', 'c', 'd'};
    std::string_view empty;
    ASSERT_EQ(empty.data(), nullptr);
    copy_piece(into, empty.data(), empty.size());
    EXPECT_EQ(std::string_view(into, 4), "abcd");
}

// A directive without operands gives empty condition pieces, the same
// as a line that is no directive.
TEST(LineText, DirectiveWithoutOperandsLeavesBothTextsEmpty)
{
    directive_line line = classify_line("\t.ENDIF\n");
    EXPECT_EQ(line.kind, DIR_ENDIF);
    EXPECT_EQ(line.indent, "\t");
    EXPECT_TRUE(line.condition.empty());
    EXPECT_TRUE(line.code.empty());
}
