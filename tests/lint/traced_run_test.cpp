// varnolint watches varno's own run: its steps, put together, are what
// varno writes, line for line and diagnostic for diagnostic, whichever
// road of the reader each line took.
#include <gtest/gtest.h>

#include <string>

#include "lint/mixed_source.h"
#include "lint/traced_run.h"
#include "support/pipeline.h"
#include "support/repeated.h"

namespace {

class collected final : public line_observer {
public:
    std::string output;
    std::string diagnostics;
    std::int64_t last_line = 0;
    std::int64_t open_at_end = -1;

    void see(const line_step& step) override
    {
        output += step.output;
        if (!step.diagnostic.empty()) {
            diagnostics += '\r';
            diagnostics += std::to_string(step.varno_line);
            diagnostics += ": ";
            diagnostics += step.diagnostic;
            diagnostics += "\r\n";
        }
        last_line = step.varno_line;
    }
    void finish(const run_end& end) override { open_at_end = static_cast<std::int64_t>(end.open_blocks.size()); }
};

// The diagnostics of varno's standard error, without the progress count
// and its erasure.
std::string diagnostics_of(const std::string& errors)
{
    std::string found;
    for (std::size_t at = errors.find(": "); at != std::string::npos; at = errors.find(": ", at + 1)) {
        std::size_t start = errors.rfind('\r', at);
        std::size_t end = errors.find("\r\n", at);
        found += errors.substr(start, end + 2 - start);
        at = end;
    }
    return found;
}

} // namespace

TEST(TracedRun, StepsPutTogetherAreVarnosOwnRun)
{
    std::vector<std::string> sources = {
        // Plain lines enough for the one-pass road, then labels, directives
        // and lines it declines (a carriage return, a long line, Control-Z).
        repeated("\tmov ax,bx\n", 100) + "lbl:\t.IF <cmp ax,1>,E\n\tnop\n.ELSE\n.ENDIF\n",
        repeated("\tnop\r\n", 50) + ".WHILE\n" + std::string(300, 'q') + "\n.BREAK ,C\n.WEND\n",
        ".ENDIF\n.WHILE\n\tnop\n.IF ,Z\n" + repeated("x\n", 40) + "ab\x1a" "cd\n",
    };
    for (unsigned seed = 1; seed <= 30; ++seed)
        sources.push_back(repeated(mixed_source(seed), 3));
    // Longer than the part of the source held at a time, so that reads of
    // every kind meet the place where it moves on.
    sources.push_back(repeated(mixed_source(7) + mixed_source(8), 200));
    for (const std::string& bytes : sources) {
        pipeline_result varno = run_pipeline(bytes);
        collected steps;
        source_input input(bytes);
        trace_run(input, {&steps});
        EXPECT_EQ(steps.output, varno.output) << bytes.substr(0, 400);
        EXPECT_EQ(steps.diagnostics, diagnostics_of(varno.errors)) << bytes.substr(0, 400);
        EXPECT_EQ(steps.open_at_end, varno.open_blocks) << bytes.substr(0, 400);
    }
}
