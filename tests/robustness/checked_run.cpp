#include "checked_run.h"

const std::filesystem::path fuzz_regressions = VARNO_FUZZ_REGRESSIONS;

checked_run run_and_check(const scratch_directory& directory, std::string_view source)
{
    write_file(directory / "NAME.A", source);
    checked_run checked;
    checked.run = run_varno(directory.path(), {"NAME"});
    checked.output = read_file(directory / "NAME.ASM");
    checked.verdict = check_run({source, checked.output, checked.run.errors, checked.run.status});
    return checked;
}
