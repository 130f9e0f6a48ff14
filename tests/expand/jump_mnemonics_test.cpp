/*
 * Checks how a condition code becomes a jump mnemonic, either direct or inverted. The direct form
 * puts j before the lowered code. The inverted form swaps PE and PO, drops a leading N or else
 * adds one, and makes these tests on the code as written, before lowering it.
 */
#include "expand/jump_mnemonics.h"

#include <gtest/gtest.h>
#include <string>

struct jump_case {
    const char* code;
    const char* direct;
    const char* inverted;
};

TEST(JumpMnemonics, EveryConditionCodeOfThe8086)
{
    // Both members of each pair are listed, so inverting twice must lead back to the direct jump.
    const jump_case cases[] = {
        {"O", "jo", "jno"},     {"NO", "jno", "jo"},     {"B", "jb", "jnb"},
        {"NB", "jnb", "jb"},    {"C", "jc", "jnc"},      {"NC", "jnc", "jc"},
        {"AE", "jae", "jnae"},  {"NAE", "jnae", "jae"},  {"E", "je", "jne"},
        {"NE", "jne", "je"},    {"Z", "jz", "jnz"},      {"NZ", "jnz", "jz"},
        {"BE", "jbe", "jnbe"},  {"NBE", "jnbe", "jbe"},  {"A", "ja", "jna"},
        {"NA", "jna", "ja"},    {"S", "js", "jns"},      {"NS", "jns", "js"},
        {"P", "jp", "jnp"},     {"NP", "jnp", "jp"},     {"PE", "jpe", "jpo"},
        {"PO", "jpo", "jpe"},   {"L", "jl", "jnl"},      {"NL", "jnl", "jl"},
        {"GE", "jge", "jnge"},  {"NGE", "jnge", "jge"},  {"LE", "jle", "jnle"},
        {"NLE", "jnle", "jle"}, {"G", "jg", "jng"},      {"NG", "jng", "jg"},
    };
    for (const jump_case& c : cases) {
        EXPECT_EQ(direct_jump(c.code), c.direct) << c.code;
        EXPECT_EQ(inverted_jump(c.code), c.inverted) << c.code;
    }
}

TEST(JumpMnemonics, TestsAreCaseSensitiveAndComeBeforeLowering)
{
    // "ne" has no capital N and gains another n, while "Ne" loses its N and gives "je". "Pe" is
    // not "PE", so it gets an n instead of the swap. A lone "N" leaves just "j".
    const jump_case cases[] = {
        {"ne", "jne", "jnne"}, {"pe", "jpe", "jnpe"}, {"Ne", "jne", "je"},
        {"N", "jn", "j"},      {"nz", "jnz", "jnnz"}, {"Pe", "jpe", "jnpe"},
        {"CXZ", "jcxz", "jncxz"},
    };
    for (const jump_case& c : cases) {
        EXPECT_EQ(direct_jump(c.code), c.direct) << c.code;
        EXPECT_EQ(inverted_jump(c.code), c.inverted) << c.code;
    }
}

TEST(JumpMnemonics, LongCodesAreNeverCutShort)
{
    std::string code(253, 'Q');
    EXPECT_EQ(direct_jump(code), "j" + std::string(253, 'q'));
    EXPECT_EQ(inverted_jump(code), "jn" + std::string(253, 'q'));
    EXPECT_EQ(inverted_jump("N" + code), "j" + std::string(253, 'q'));
}

TEST(JumpMnemonics, EachResultIsATextOfItsOwn)
{
    // Later calls, of either operation, leave an earlier result as it was.
    std::string direct = direct_jump("C");
    std::string inverted = inverted_jump("Z");
    // The result is dropped on purpose; the call is there only to disturb a buffer the two
    // operations might share.
    inverted_jump("NBE");
    EXPECT_EQ(direct, "jc");
    direct_jump("NZ");
    EXPECT_EQ(inverted, "jnz");
    EXPECT_EQ(direct, "jc");
}
