// varno_e2e VARNO ASSEMBLER TOOL PROGRAM.A WORK_DIR
//
// Proves one structured program on real tools: runs VARNO on a copy of
// PROGRAM.A in WORK_DIR, puts ASSEMBLER's header ("nasm" or "fasm") in front
// of what it wrote, assembles that with TOOL into a flat binary, runs the
// binary on the emulator and checks the ";@expect" lines of PROGRAM.A (see
// expectations.h).  Exits 0 when everything holds; otherwise says which step
// failed and why, and exits 1.  A missing tool is a failure, never a skip.
#include <filesystem>
#include <iostream>

#include "assemblers.h"
#include "checks.h"
#include "emulator.h"
#include "expectations.h"
#include "files.h"
#include "support/process.h"

namespace {

constexpr std::uint64_t instruction_limit = 1'000'000;
const std::string base_name = "prog";

struct test_case {
    std::string varno;
    assembler with;
    std::string tool;
    std::string program_path;
    std::string work_dir;
};

int fail(const std::string& why)
{
    std::cerr << "FAIL: " << why << "\n";
    return 1;
}

std::string in_work_dir(const test_case& t, const std::string& file)
{
    return t.work_dir + "/" + file;
}

// Runs a tool and describes what went wrong, or returns "".
std::string run_step(const std::string& step, const std::vector<std::string>& command, const std::string& directory)
{
    process_run result = run_process(directory, command, error_stream::merged);
    if (!result.started)
        return step + ": cannot run " + command.front() +
               " (missing? scripts/install-test-deps.sh installs the test tools)\n" + result.output;
    if (result.status != 0)
        return step + ": " + command.front() + " ended with status " + std::to_string(result.status) + "\n" +
               result.output;
    return "";
}

// VARNO, then the assembler; the binary's path, or the failure in `why`.
std::string build_binary(const test_case& t, const std::string& program, std::string& why)
{
    std::filesystem::create_directories(t.work_dir);
    if (!write_file(in_work_dir(t, base_name + ".A"), program)) {
        why = "cannot write into " + t.work_dir;
        return "";
    }
    if (why = run_step("varno", {t.varno, base_name}, t.work_dir); !why.empty())
        return "";
    std::optional<std::string> expanded = read_file(in_work_dir(t, base_name + ".ASM"));
    if (!expanded) {
        why = "varno wrote no " + base_name + ".ASM";
        return "";
    }
    std::string source = in_work_dir(t, base_name + "." + t.with.name + ".asm");
    std::string binary = in_work_dir(t, base_name + "." + t.with.name + ".com");
    std::filesystem::remove(binary);
    if (!write_file(source, t.with.header + *expanded)) {
        why = "cannot write " + source;
        return "";
    }
    why = run_step(t.with.name, t.with.command(t.tool, source, binary), t.work_dir);
    return why.empty() ? binary : "";
}

int run_test(const test_case& t)
{
    std::optional<std::string> program = read_file(t.program_path);
    if (!program)
        return fail("cannot read " + t.program_path);
    std::string why;
    std::vector<expectation> expected = parse_expectations(*program, why);
    if (!why.empty())
        return fail(t.program_path + ": " + why);
    std::string binary_path = build_binary(t, *program, why);
    if (binary_path.empty())
        return fail(why);
    std::optional<std::string> binary = read_file(binary_path);
    if (!binary)
        return fail(t.with.name + " wrote no " + binary_path);
    run_result run = run_com_image({binary->begin(), binary->end()}, instruction_limit);
    if (!run.failure.empty())
        return fail(t.program_path + " with " + t.with.name + ": " + run.failure + " (see " + t.work_dir + ")");
    std::vector<std::string> unmet = unmet_expectations(expected, run.state);
    for (const std::string& line : unmet)
        std::cerr << t.program_path << ":" << line << "\n";
    if (!unmet.empty())
        return fail(std::to_string(unmet.size()) + " of " + std::to_string(expected.size()) + " expectations unmet with " +
                    t.with.name + " (see " + t.work_dir + ")");
    std::cout << "ok: " << expected.size() << " expectations met with " << t.with.name << " after "
              << run.state.instructions << " instructions\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        return fail("usage: varno_e2e VARNO ASSEMBLER TOOL PROGRAM.A WORK_DIR");
    std::optional<assembler> with = assembler_named(argv[2]);
    if (!with)
        return fail(std::string("unknown assembler ") + argv[2] + " (nasm or fasm)");
    std::filesystem::path work_dir = std::filesystem::absolute(argv[5]);
    return run_test({std::filesystem::absolute(argv[1]), *with, argv[3], argv[4], work_dir});
}
