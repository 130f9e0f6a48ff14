/*
 * Starts varno through the launcher and parses the kilobyte count from the captured output.
 */
#include "measured_run.h"

#include <cstdlib>
#include <string>

#include "support/run_varno.h"

const std::filesystem::path peak_memory_launcher = VARNO_PEAK_MEMORY;

long peak_rss_kb_of_run(const std::filesystem::path& directory, std::string_view base_name)
{
    varno_run run = run_process(
        directory, {peak_memory_launcher.string(), varno_executable.string(), std::string(base_name)});
    // Without a leading number, as when the launcher fails before printing, this gives 0.
    return std::strtol(run.output.c_str(), nullptr, 10);
}
