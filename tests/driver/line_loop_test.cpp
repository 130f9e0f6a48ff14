// The line loop's two roads: the one-pass road takes nearly every line of a
// source with plain line feeds, and a carriage return before each line feed
// sends every line down the reader's careful road instead (the carriage
// returns are dropped).  Both must give the same run.
#include <gtest/gtest.h>
#include <string>

#include "support/pipeline.h"
#include "support/repeated.h"

static std::string with_carriage_returns(const std::string& source)
{
    std::string crlf;
    for (char c : source) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

TEST(LineLoop, OnePassRoadAndCarefulRoadGiveTheSameRun)
{
    // One of each kind of line the one-pass road tells apart, many times
    // over, so that lines also meet the ends of the reader's blocks.
    const std::string kinds = std::string("start:\tmov\tax,1\n") +  // a label with a colon
                              "\t.IF <cmp ax,1>,E\n" +              // a directive
                              "loop2\tdb\t'x'\n" +                  // a label without one
                              "\t\t.WHILE <cmp cx,0>,NE\n" +
                              "\t\t\tdec\tcx\n" +                   // a plain line
                              "\t\t.WEND\n" +
                              "\t.ELSE ; otherwise\n" +
                              ".local:\tnop\n" +                    // a dot word that is no keyword
                              std::string(20, ' ') + ".ENDIF\n" +   // more blanks than the scan counts
                              std::string(17, '\t') + "nop\n" +
                              "\n" +                                // an empty line
                              "\t; .IF in a comment\n" +
                              std::string("\tdb\t0\0x\n", 8) +      // a NUL
                              "\t.else\n" +                         // no keyword: lower case
                              "\t.BREAK\n";                         // a misfit, reported
    const std::string source = repeated(kinds, 2000);
    pipeline_result one_pass = run_pipeline(source);
    pipeline_result careful = run_pipeline(with_carriage_returns(source));
    EXPECT_TRUE(one_pass.output == careful.output) << "the outputs differ";
    EXPECT_TRUE(one_pass.errors == careful.errors) << "standard error differs";
    EXPECT_EQ(one_pass.status, careful.status);
    EXPECT_NE(one_pass.output.find("\r\n_e1:\r\n"), std::string::npos) << "the directives were not expanded";
}
