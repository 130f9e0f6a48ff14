// Runs the whole per-line pipeline (line reader, label splitting, expansion)
// on the fuzzer's bytes as a source, with the output and standard error
// captured in memory, and aborts when the run breaks any property that the
// independent checker knows, or when it differs from the same run by the
// reader's careful road alone, one line at a time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "oracle/run_checker.h"
#include "support/pipeline.h"

[[noreturn]] static void fail(const std::string& violation)
{
    std::fprintf(stderr, "property violated: %s\n", violation.c_str());
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view source(reinterpret_cast<const char*>(data), size);
    pipeline_result result = run_pipeline(source);

    pipeline_result reference = run_pipeline(source, {nullptr, true});
    if (result.output != reference.output || result.errors != reference.errors || result.status != reference.status)
        fail("the block pass and the careful road give different runs");

    run_verdict verdict = check_run({source, result.output, result.errors, result.status});
    if (!verdict.violation.empty())
        fail(verdict.violation);
    if (verdict.open_blocks != result.open_blocks)
        fail("the program's block depth " + std::to_string(result.open_blocks) + " is not the modelled " +
             std::to_string(verdict.open_blocks));
    return 0;
}
