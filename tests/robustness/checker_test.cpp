// The checker that judges the fuzzer's and the stress tests' runs must
// itself reject a run that breaks a property, or those tests prove nothing.
#include <string>

#include <gtest/gtest.h>

#include "oracle/run_checker.h"

namespace {

constexpr std::string_view source = "\tnop\n.WHILE\n.IF ,E\n.BREAK\n.ENDIF\n.WEND\n";
constexpr std::string_view good_output =
    "\tnop\r\n"
    ";.WHILE\r\n_b1:\r\n"
    ";.IF ,E\r\njne\t_f2\r\n"
    ";.BREAK\r\njmp\t_f1\r\n"
    ";.ENDIF\r\n_f2:\r\n_e2:\r\n"
    ";.WEND\r\njmp\t_b1\r\n_f1:\r\n";
constexpr std::string_view good_errors = "\r             \r";

struct broken_run {
    const char* fault;
    std::string output;
    std::string errors;
    int status;
};

std::string replaced(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result(text);
    result.replace(result.find(from), from.size(), to);
    return result;
}

} // namespace

TEST(Checker, AcceptsACorrectRun)
{
    run_verdict verdict = check_run({source, good_output, good_errors, 0});
    EXPECT_EQ(verdict.violation, "");
    EXPECT_EQ(verdict.lines, 6u);
    EXPECT_EQ(verdict.defined_labels, (std::set<std::string> {"b1", "f1", "f2", "e2"}));
}

TEST(Checker, RejectsEveryBrokenRun)
{
    const std::string errors(good_errors);
    const broken_run runs[] = {
        {"a byte of a plain line lost", replaced(good_output, "\tnop", "\tno"), errors, 0},
        {"a bare LF", replaced(good_output, "_b1:\r\n", "_b1:\n"), errors, 0},
        {"the break leaves the wrong block", replaced(good_output, "jmp\t_f1", "jmp\t_f2"), errors, 0},
        {"the end label replaced by the false label again", replaced(good_output, "_e2:", "_f2:"), errors, 0},
        {"the loop's exit never defined", replaced(good_output, "_f1:\r\n", ""), errors, 0},
        {"an extra line at the end", std::string(good_output) + "x", errors, 0},
        {"a status without a diagnostic", std::string(good_output), errors, 1},
        {"a diagnostic for a fitting line", std::string(good_output), "\r5: .ENDIF w/o .IF\r\n" + errors, 1},
        {"no erasing text", std::string(good_output), "", 0},
    };
    for (const broken_run& run : runs)
        EXPECT_NE(check_run({source, run.output, run.errors, run.status}).violation, "") << run.fault;
}
